#pragma once
// The score history report on paper and in PDF files. The report is HTML the
// program writes itself, one line per quiz of 10,000 or more; a page engine
// takes many seconds to lay out and print that, so its few constructs are
// read here (headings, bold labels, bars, the module table) and painted
// straight onto the pages, the same way for the printer and for the file.

#include <QByteArray>
#include <QString>

#include <vector>

class QPagedPaintDevice;

namespace quoba {

struct HistoryBlock {
    enum class Kind { Heading, Subheading, Text, Bar, Row };
    Kind kind = Kind::Text;
    QString text;            // Row: the first cell
    QString second;          // Row: the second cell
    bool bold = false;
    int percent = 100;       // Bar: its width
    bool red = false;        // Bar: red, else navy
    bool thin = false;       // Bar: a plain rule
};

// The report's HTML as blocks in reading order; character references and
// "&nbsp;" are read as the characters they stand for; any other markup is
// dropped as text never is.
std::vector<HistoryBlock> history_blocks(const QString& report_html);

// Paints the blocks down the device's pages. False when the device refused.
bool paint_history(QPagedPaintDevice& device, const std::vector<HistoryBlock>& blocks);

// The report as a PDF file's bytes (A4); empty on failure.
QByteArray history_pdf(const QString& report_html);

}  // namespace quoba
