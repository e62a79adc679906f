/*
 * Turns untrusted bank text into HTML fragments. sanitize_html scans the text once: a well-formed
 * character reference is copied, and a '<' that read_tag parses into an allowed tag is rebuilt
 * from its lowercased name and the attributes kept_attributes accepts. Any other character goes
 * through append_bare. A stack of open tag names keeps the output balanced. The other three
 * functions are single-pass character maps that share dropped_character and entity_length.
 */
#include "banks/html_sanitize.h"

#include <QRegularExpression>
#include <QStringList>

#include <vector>

namespace quoba {

namespace {

// An opening tag beyond this many left open is dropped whole, its text included.
constexpr int kMaxDepth = 64;

bool allowed_tag(const QString& name)
{
    static const QStringList tags = {"b",    "i",  "u",  "em", "strong", "sub",   "sup", "br", "p",  "code",
                                     "pre",  "ul", "ol", "li", "table",  "tr",    "td",  "th", "span"};
    return tags.contains(name);
}

// The only attributes kept: small numbers that lay out a table.
bool allowed_attribute(const QString& tag, const QString& name)
{
    if (tag == QLatin1String("table"))
        return name == QLatin1String("border") || name == QLatin1String("cellpadding") ||
               name == QLatin1String("cellspacing");
    if (tag == QLatin1String("td") || tag == QLatin1String("th"))
        return name == QLatin1String("colspan") || name == QLatin1String("rowspan");
    return false;
}

// Line ends and tabs stay; other C0 controls, DEL, 0x80–0x9f and U+FFFE/U+FFFF are dropped.
// Surrogates pass, so surrogate pairs survive.
bool dropped_character(QChar c)
{
    const char16_t u = c.unicode();
    if (u == '\n' || u == '\t' || u == '\r')
        return false;
    return u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0) || u == 0xfffe || u == 0xffff;
}

bool is_ascii_letter(QChar c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(QChar c) { return c >= '0' && c <= '9'; }

// Length of the well-formed character reference at `at` ("&amp;", "&#39;",
// "&#x27;"), or 0.
qsizetype entity_length(const QString& s, qsizetype at)
{
    // A numeric reference needs one to seven digits and a printable value: "&#39;" gives 5 and
    // "&#x27;" gives 6. A named one needs a letter, at most 32 letters or digits in all and then
    // ';'. No list of names is checked, so "&foo;" counts too.
    qsizetype j = at + 1;
    const qsizetype n = s.size();
    if (j < n && s[j] == '#') {
        ++j;
        const bool hex = j < n && (s[j] == 'x' || s[j] == 'X');
        if (hex)
            ++j;
        const qsizetype digits = j;
        uint value = 0;
        while (j < n && j - digits < 7 &&
               (is_ascii_digit(s[j]) || (hex && QStringLiteral("abcdefABCDEF").contains(s[j])))) {
            // One digit read in base 16 has the same value for '0'–'9' as in base 10, so one call
            // serves both bases.
            value = value * (hex ? 16 : 10) + static_cast<uint>(QString(s[j]).toUInt(nullptr, 16));
            ++j;
        }
        if (j == digits || j >= n || s[j] != ';')
            return 0;
        // A character a page may hold: no NUL, control, surrogate or beyond Unicode.
        if (value < 0x20 || (value >= 0x7f && value < 0xa0) || (value >= 0xd800 && value <= 0xdfff) ||
            value > 0x10ffff)
            return 0;
        return j + 1 - at;
    }
    const qsizetype name = j;
    if (j >= n || !is_ascii_letter(s[j]))
        return 0;
    while (j < n && j - name < 32 && (is_ascii_letter(s[j]) || is_ascii_digit(s[j])))
        ++j;
    return j < n && s[j] == ';' ? j + 1 - at : 0;
}

struct Tag {
    bool closing = false;
    QString name;        // lower case
    QString attributes;  // the text between the name and '>'
    qsizetype end = 0;   // index just past '>'
};

// The tag starting at `at` ('<'), or a tag with an empty name when there is
// none: a '<' that opens no tag is text.
Tag read_tag(const QString& s, qsizetype at)
{
    Tag tag;
    qsizetype j = at + 1;
    const qsizetype n = s.size();
    if (j < n && s[j] == '/') {
        tag.closing = true;
        ++j;
    }
    const qsizetype name_start = j;
    // A name must start with an ASCII letter, so "< b>" and "<1>" are text.
    if (j >= n || !is_ascii_letter(s[j]))
        return {};
    while (j < n && (is_ascii_letter(s[j]) || is_ascii_digit(s[j])))
        ++j;
    const qsizetype name_end = j;
    QChar quote;
    // Quotes only keep a '>' inside an attribute value from ending the tag, as in <b title="a>b">.
    // Reaching the end first gives an empty name.
    for (; j < n; ++j) {
        const QChar c = s[j];
        if (c == '<') {
            break;  // a new tag starts first, even inside quotes: this one is text (and no scan runs past the next '<')
        } else if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            tag.name = s.mid(name_start, name_end - name_start).toLower();
            tag.attributes = s.mid(name_end, j - name_end);
            tag.end = j + 1;
            return tag;
        }
    }
    return {};
}

QString kept_attributes(const Tag& tag)
{
    // A value has one to three digits, quoted or bare. A bare value must be followed by
    // whitespace, '/' or the end, so border=100px and border='12px' are not kept.
    static const QRegularExpression attribute(
        QStringLiteral("([A-Za-z-]+)\\s*=\\s*(?:\"([0-9]{1,3})\"|'([0-9]{1,3})'|([0-9]{1,3})(?=[\\s/]|$))"));
    QString out;
    QStringList seen;
    auto it = attribute.globalMatch(tag.attributes);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString name = m.captured(1).toLower();
        // The first occurrence of a name wins, and values are rewritten double-quoted: <table
        // border=1 onclick="x" cellpadding='4'> gives border="1" cellpadding="4".
        if (!allowed_attribute(tag.name, name) || seen.contains(name))
            continue;
        seen << name;
        const QString value = !m.captured(2).isEmpty()   ? m.captured(2)
                              : !m.captured(3).isEmpty() ? m.captured(3)
                                                         : m.captured(4);
        out += QLatin1Char(' ') + name + QStringLiteral("=\"") + value + QLatin1Char('"');
    }
    return out;
}

// A '&' here starts no well-formed reference: Kept leaves it as it is, and Escaped writes "&amp;".
void append_bare(QString& out, QChar c, Bare bare)
{
    if (c == '&')
        out += bare == Bare::Kept ? QStringLiteral("&") : QStringLiteral("&amp;");
    else if (c == '<')
        out += QStringLiteral("&lt;");
    else if (!dropped_character(c))
        out += c;
}

}  // namespace

QString sanitize_html(const QString& html, Bare bare)
{
    // Most texts hold nothing to change: no tag, entity or control character.
    bool plain = true;
    for (const QChar c : html)
        if (c == '<' || c == '&' || dropped_character(c)) {
            plain = false;
            break;
        }
    if (plain)
        return html;

    QString out;
    out.reserve(html.size() + html.size() / 8);
    std::vector<QString> open;
    const qsizetype n = html.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = html[i];
        if (c == '&') {
            if (const qsizetype len = entity_length(html, i)) {
                out += QStringView(html).mid(i, len);
                i += len;
                continue;
            }
        } else if (c == '<') {
            const Tag tag = read_tag(html, i);
            // A disallowed tag, or a '<' that opens none, falls through to append_bare, so
            // "<script>" becomes "&lt;script>".
            if (!tag.name.isEmpty() && allowed_tag(tag.name)) {
                // Closing tags lose their attributes. "<b><i>x</b>" gives "<b><i>x</i></b>", and
                // "</br>" finds no open br and is dropped.
                if (tag.closing) {
                    // Closes what it matches, and what was left open inside
                    // it; a closing tag that matches nothing is dropped.
                    for (qsizetype k = static_cast<qsizetype>(open.size()) - 1; k >= 0; --k) {
                        if (open[static_cast<size_t>(k)] != tag.name)
                            continue;
                        while (static_cast<qsizetype>(open.size()) > k) {
                            out += QStringLiteral("</") + open.back() + QLatin1Char('>');
                            open.pop_back();
                        }
                        break;
                    }
                } else if (tag.name == QLatin1String("br")) {
                    // br is never pushed, so it needs no closing tag.
                    out += QStringLiteral("<br>");
                } else if (open.size() < kMaxDepth) {
                    out += QLatin1Char('<') + tag.name + kept_attributes(tag) + QLatin1Char('>');
                    open.push_back(tag.name);
                }
                i = tag.end;
                continue;
            }
        }
        append_bare(out, c, bare);
        ++i;
    }
    // Tags still open at the end are closed innermost first.
    while (!open.empty()) {
        out += QStringLiteral("</") + open.back() + QLatin1Char('>');
        open.pop_back();
    }
    return out;
}

QString plain_to_html(const QString& text, Bare bare)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        // A CR before an LF is skipped so that the pair gives one "<br>".
        if (c == '\r' && i + 1 < n && text[i + 1] == '\n')
            continue;
        // With Kept, '&' is escaped only where it would start a reference, so "&lt;" shows as
        // typed and "a & b" stays as it is. '<' always becomes "&lt;" through append_bare.
        if (c == '\n' || c == '\r')
            out += QStringLiteral("<br>");
        else if (c == '&' && (bare == Bare::Escaped || entity_length(text, i)))
            out += QStringLiteral("&amp;");  // shows as written, never as a character reference
        else if (c == '>' && bare == Bare::Escaped)
            out += QStringLiteral("&gt;");
        else
            append_bare(out, c, bare);
    }
    return out;
}

// Both quote kinds are escaped so that the text can sit in an attribute delimited by either. Tabs
// and line ends become spaces, and '&' and '>' pass unchanged.
QString safe_reference(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        if (c == '<')
            out += QStringLiteral("&lt;");
        else if (c == '"')
            out += QStringLiteral("&quot;");
        else if (c == '\'')
            out += QStringLiteral("&#39;");
        else if (c == '\n' || c == '\r' || c == '\t')
            out += QLatin1Char(' ');
        else if (!dropped_character(c))
            out += c;
    }
    return out.trimmed();
}

QString safe_caption(const QString& text, int max_length)
{
    QString out;
    for (const QChar c : text) {
        if (c == '<' || c == '>' || dropped_character(c))
            continue;
        out += c.isSpace() ? QChar(' ') : c;
    }
    // simplified collapses runs of spaces and trims. The cut counts UTF-16 units and trims again,
    // so 130 characters keep the first 120.
    out = out.simplified();
    if (out.size() > max_length)
        out = out.left(max_length).trimmed();
    return out;
}

}  // namespace quoba
