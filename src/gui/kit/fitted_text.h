#pragma once
// A wrapped label whose text must show whole in a box of fixed size: the
// font steps down from the label's own size until the wrapped text fits,
// to a smallest size below which the text is cut; the whole text is also
// the label's tool tip.
#include <QLabel>

namespace tarvel::gui::kit {

// Keeps `label`'s text fitted from now on: at each resize and whenever
// refitWrappedText is called after its text changed.
void fitWrappedText(QLabel* label, double smallestPointSize = 6.5);

// Fits the label's current text again (call after setting it).
void refitWrappedText(QLabel* label);

}  // namespace tarvel::gui::kit
