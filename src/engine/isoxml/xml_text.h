#pragma once
// XML of the task data read through GDAL's small XML parser: a document that
// frees itself, its elements by tag, and attributes told apart as absent,
// empty (A="") or holding a value.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/outcome.h"

struct CPLXMLNode;

namespace tarvel::isoxml {

class XmlDocument {
public:
    const CPLXMLNode* root() const { return root_.get(); }

private:
    friend Outcome<XmlDocument> parseXml(const std::string& text, const std::string& shownName);
    struct Free {
        void operator()(CPLXMLNode* node) const;
    };
    std::unique_ptr<CPLXMLNode, Free> root_;
};

// Parses a whole file's text; fails with "FILE: not XML (…)" naming the file.
Outcome<XmlDocument> parseXml(const std::string& text, const std::string& shownName);

// The first element named `tag` at the top level of the document (after any
// <?xml …?> declaration), or nullptr.
const CPLXMLNode* topElement(const XmlDocument& document, std::string_view tag);

// The element children of `node` named `tag`, in document order.
std::vector<const CPLXMLNode*> children(const CPLXMLNode* node, std::string_view tag);

// The attribute's value: nullopt when the element has no such attribute, ""
// when it is present and empty.
std::optional<std::string> attribute(const CPLXMLNode* node, std::string_view name);

// The attribute's value, or "" when it is absent.
std::string attributeOr(const CPLXMLNode* node, std::string_view name);

}  // namespace tarvel::isoxml
