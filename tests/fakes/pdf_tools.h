#pragma once
// What poppler's tools read from a PDF file: its text, and its pictures.

#include <QProcess>
#include <QString>
#include <QStringList>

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

// The pictures pdfimages lists, as "WIDTHxHEIGHT" in pixels (their
// transparency masks, listed apart, left out); empty on failure.
inline QStringList pdf_image_sizes(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    // Two header lines, then one line per picture: page, number, type, width, height...
    QStringList sizes;
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QStringList f = lines[i].simplified().split(' ');
        if (f.size() > 4 && f[2] == QLatin1String("image"))
            sizes << f[3] + QLatin1Char('x') + f[4];
    }
    return sizes;
}

// Whitespace (line breaks of the layout included) as single blanks.
inline QString flat(const QString& text) { return text.simplified(); }

}  // namespace quoba::test
