#pragma once
// Text from an imported bank is untrusted: these turn it into HTML that the
// question and answer pages may hold as they are. Only a few formatting tags
// survive, without attributes (a table may keep its numeric border and
// spacing); everything else shows as text. No script, event handler, style,
// picture or address of any kind gets through.

#include <QString>

namespace quoba {

// A bare "&" shows as itself in a page and opens nothing; a ">" outside a
// tag is always left as it is.
enum class Bare {
    Escaped,  // written "&amp;" (question texts and explanations: the bank lint asks it)
    Kept,     // left as it is, as in the answers of the built-in banks
};

// HTML fragment -> harmless HTML fragment: allowed tags normalised and
// balanced, every other "<" escaped, entities kept when well formed,
// control characters dropped.
QString sanitize_html(const QString& html, Bare bare = Bare::Escaped);

// Plain text -> HTML showing the same characters; line ends become "<br>".
// Escaped also writes ">" as "&gt;".
QString plain_to_html(const QString& text, Bare bare = Bare::Escaped);

// A reference (web address or words): written into the answer page as it
// is, and its web addresses into link attributes, so nothing may close a tag
// or an attribute.
QString safe_reference(const QString& text);

// A title or description: shown in window captions as plain text and in
// pages as it is. Tag brackets and control characters are taken out.
QString safe_caption(const QString& text, int max_length = 120);

}  // namespace quoba
