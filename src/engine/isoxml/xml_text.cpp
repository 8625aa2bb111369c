/*
 * Parses XML text into a tree owned by its XmlDocument, and finds elements and attributes by
 * walking the sibling links. The lookups hand out bare pointers into that tree, so these stay
 * valid only while the document lives. A null node gives an empty result, which lets lookups be
 * chained without a check at each step.
 */
#include "engine/isoxml/xml_text.h"

#include <cpl_error.h>
#include <cpl_minixml.h>

namespace tarvel::isoxml {

void XmlDocument::Free::operator()(CPLXMLNode* node) const { CPLDestroyXMLNode(node); }

Outcome<XmlDocument> parseXml(const std::string& text, const std::string& shownName) {
    // The parser reports through CPLError; keep it off stderr and put its
    // message into ours.
    CPLPushErrorHandler(CPLQuietErrorHandler);
    CPLErrorReset();
    CPLXMLNode* root = CPLParseXMLString(text.c_str());
    // Copied into a string at once, because the message sits in CPL's own error state, which a
    // later error or reset overwrites.
    const std::string why = CPLGetLastErrorMsg();
    CPLPopErrorHandler();
    if (!root) return Outcome<XmlDocument>::failure(shownName + ": not XML (" + why + ")");
    XmlDocument document;
    document.root_.reset(root);
    return Outcome<XmlDocument>::success(std::move(document));
}

const CPLXMLNode* topElement(const XmlDocument& document, std::string_view tag) {
    for (const CPLXMLNode* n = document.root(); n; n = n->psNext)
        if (n->eType == CXT_Element && tag == n->pszValue) return n;
    return nullptr;
}

std::vector<const CPLXMLNode*> children(const CPLXMLNode* node, std::string_view tag) {
    std::vector<const CPLXMLNode*> found;
    if (!node) return found;
    for (const CPLXMLNode* c = node->psChild; c; c = c->psNext)
        if (c->eType == CXT_Element && tag == c->pszValue) found.push_back(c);
    return found;
}

std::optional<std::string> attribute(const CPLXMLNode* node, std::string_view name) {
    if (!node) return std::nullopt;
    for (const CPLXMLNode* c = node->psChild; c; c = c->psNext) {
        if (c->eType != CXT_Attribute || name != c->pszValue) continue;
        // The value hangs below the attribute as a child node; without one the attribute is still
        // present, so the result is "" and not nullopt.
        return c->psChild && c->psChild->pszValue ? std::string(c->psChild->pszValue) : std::string();
    }
    return std::nullopt;
}

std::string attributeOr(const CPLXMLNode* node, std::string_view name) {
    return attribute(node, name).value_or(std::string());
}

}  // namespace tarvel::isoxml
