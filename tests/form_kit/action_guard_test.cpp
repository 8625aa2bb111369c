// The action guard shared by the windows: a failure ends the action with a
// message and what was done before it stays.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>

#include "forms/form_kit/action_failure.h"
#include "forms/form_kit/action_guard.h"
#include "forms/form_kit/dialogs.h"

namespace tarvel::form_kit {
namespace {

// The bad_alloc case depends on the guard telling it apart from other standard exceptions, as it
// is one itself; a general handler tried first would give it the "could not be completed" text.
TEST(ActionGuard, EachKindOfFailureEndsWithItsMessage) {
    struct Case {
        std::function<void()> fail;
        const char* message;
    };
    const Case cases[] = {
        {[] { throw ActionFailure("Specify  Source Column"); }, "Specify  Source Column"},
        {[] { throw std::bad_alloc(); }, "There is not enough memory for these fields."},
        {[] { throw std::runtime_error("disk full"); }, "The action could not be completed: disk full"},
    };
    for (const Case& c : cases) {
        // A new recorder per case, so the comparison below also proves that exactly one message
        // was shown.
        ScriptedDialogs dialogs;
        int written = 0;
        runAction(dialogs, [&] {
            written = 1;
            c.fail();
            written = 2;
        });
        // 1 means the step before the failure was kept and the one after it never ran.
        EXPECT_EQ(written, 1) << c.message;
        EXPECT_EQ(dialogs.messages, std::vector<std::string>{c.message});
    }
}

TEST(ActionGuard, AnActionThatSucceedsShowsNothing) {
    ScriptedDialogs dialogs;
    bool ran = false;
    runAction(dialogs, [&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(dialogs.messages.empty());
}

}  // namespace
}  // namespace tarvel::form_kit
