#pragma once
// Questions taken in from the formats teachers write and other programs
// export: GIFT, Aiken, CSV and Moodle XML. Each reader turns a file's text
// into questions with harmless HTML (html_sanitize.h) and one note per
// question it skipped or changed, with the line it starts on. The questions
// then become a bank document (docs/bank-format.md).

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quoba {

enum class ImportFormat { Unknown, Gift, Aiken, Csv, MoodleXml };

// "gift", "aiken", "csv", "moodle-xml"; Unknown for anything else.
ImportFormat import_format_named(const QString& name);
QString import_format_name(ImportFormat format);

// Limits of a bank: the fixed record count, the answer slots, the category
// table, and the longest text one field may hold.
inline constexpr int kImportMaxAnswers = 6;
inline constexpr int kImportMaxTextLength = 100000;
// The most of a file an import reads; a bigger one is refused unread.
inline constexpr qint64 kImportMaxFileBytes = 32 * 1024 * 1024;
// How much of a file the format guess and the text check look at first.
inline constexpr qint64 kImportSniffBytes = 64 * 1024;

struct ImportedQuestion {
    int line = 0;           // where the question starts in the file
    QString text;           // harmless HTML
    QString kind;           // single_answer, multi_answer, fill_in_the_blank
    QStringList answers;    // 2 to 6 for a choice question, 1 to 6 accepted answers for a fill-in one
    QList<bool> correct;    // parallel to answers
    QString explanation;    // harmless HTML, empty when the file gives none
    QString web_link;       // safe_reference()
    QString category;       // name, empty when the file gives none
};

struct ImportNote {
    int line = 0;  // 0: the file as a whole
    QString reason;
};

struct ImportResult {
    QList<ImportedQuestion> questions;
    QList<ImportNote> notes;   // skipped questions and warnings, in file order
    QString error;             // the whole file is refused (nothing imported)
    QStringList categories;    // category names in the order the file declares them
};

// The file's bytes as text: a UTF-8 byte order mark dropped. Nothing, with
// the reason, for a binary file (a NUL byte) or one that is not UTF-8.
// `complete` is false for the first part of a longer file, whose last
// character may be cut.
std::optional<QString> decode_import_text(const QByteArray& bytes, QString* why, bool complete = true);

// The format from the file name's extension, then from the first part of
// its content; Unknown when neither tells.
ImportFormat guess_import_format(const QString& file_name, const QByteArray& head);

ImportResult import_gift(const QString& text);
ImportResult import_aiken(const QString& text);
ImportResult import_csv(const QString& text);
ImportResult import_moodle_xml(const QString& text);
ImportResult import_text(ImportFormat format, const QString& text);

// The header of the bank an import writes.
struct ImportedBankHeader {
    QString bank_id;
    QString title;
    QString release = QStringLiteral("1");
    QString description;
};

// The bank document (compact JSON) of the questions. A question without an
// explanation gets one that names its correct answers; questions without a
// category are put under "General".
QByteArray imported_bank_document(const ImportedBankHeader& header, const QList<ImportedQuestion>& questions,
                                  const QStringList& declared_categories = {});

// Identifiers of banks a student adds: 1 to 20 letters, digits, '-' and
// '_', and none of the built-in ones.
bool is_valid_bank_id(const QString& id);
// An identifier made from a file name ("My Quiz (2).gift" -> "My_Quiz_2").
QString bank_id_from_file_name(const QString& file_name);

}  // namespace quoba
