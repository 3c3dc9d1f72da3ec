// What the system's rich-text control is safely given. The license and
// readme texts come from the package, and Wine's control crashes, or ends
// the process on an assertion, on groups nested deeper than it keeps track
// of; it takes minutes over a control word or number of many thousand
// characters, or a document of many megabytes. The setup shows such a text
// without its formatting; the builder refuses it.
#pragma once

#include <cstddef>
#include <string>

namespace sk {

// The deepest nesting of groups handed to the control, the document's own
// outer group included (Wine's control takes 32).
constexpr int kRichTextMaxDepth = 32;
// The longest control word, and the longest number after one (RTF's own
// are 32 letters and 10 digits at most).
constexpr size_t kRichTextMaxWord = 255;
// The largest document.
constexpr size_t kRichTextMaxBytes = 8u << 20;

// Why the control must not be given this RTF document; empty when it may.
std::string RichTextRefusal(const std::string& rtf);

}  // namespace sk
