#pragma once
// What poppler's tools read from a PDF file: its text, and its pictures.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QtTest>

namespace quoba::test {

// The text of every page, as pdftotext reads it (raw order); "" on failure.
inline QString pdf_text(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                          path, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The number of pictures pdfimages lists (their transparency masks, listed
// apart, not counted); -1 on failure.
inline int pdf_image_count(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return -1;
    // Two header lines, then one line per picture: page, number, type...
    int count = 0;
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    for (qsizetype i = 2; i < lines.size(); ++i)
        count += lines[i].simplified().section(' ', 2, 2) == QLatin1String("image") ? 1 : 0;
    return count;
}

// Whitespace (line breaks of the layout included) as single blanks.
inline QString flat(const QString& text) { return text.simplified(); }

}  // namespace quoba::test
