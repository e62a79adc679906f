#pragma once
// Bank loaders: each bank is a JSON document compiled into the program
// (docs/bank-format.md). Loading follows a fixed order: header, reset of every
// record, categories, questions in index order, then question_count.

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QString>
#include <QStringList>

#include <functional>
#include <future>
#include <optional>

namespace quoba {

struct AppState;

// The identifiers of the banks compiled into the program.
QStringList catalogue_bank_ids();

// Resource path of a compiled bank.
QString bank_resource_path(const QString& bank_id);

// The document of a bank by identifier, or nothing for an unknown one.
using BankSource = std::function<std::optional<QByteArray>(const QString& bank_id)>;
// The banks compiled into the program.
std::optional<QByteArray> compiled_bank(const QString& bank_id);

// The compiled allow-list of echoes a review kept (docs/bank-review.md),
// read by fair_echoes_of (bank_check.h).
QByteArray compiled_fair_echoes();

// Loads a bank by identifier. False when there is no such bank.
bool load_bank(AppState& state, const QString& bank_id, QStringList* problems = nullptr,
               const BankSource& source = compiled_bank);

// Loads a bank document. A field of the wrong type is skipped (it keeps what
// the reset left) and described in `problems`; loading goes on. False, with
// the records untouched, when the document cannot be read at all.
bool load_bank_document(AppState& state, const QByteArray& json, QStringList* problems = nullptr);

// A bank's text with its parse, which may be done on another thread.
struct ParsedBank {
    QByteArray json;
    QJsonDocument document;
    QJsonParseError error{};
};
ParsedBank parse_bank(const QByteArray& json);
bool load_parsed_bank(AppState& state, const ParsedBank& bank, QStringList* problems = nullptr);

// A compiled bank read and parsed on a thread of its own, started before the
// windows are set up so that start-up does both side by side.
class BankPrefetch {
public:
    // Nothing is read for an identifier that names no compiled bank.
    explicit BankPrefetch(const QString& bank_id);
    // The parsed bank, the first time it is asked for by its identifier.
    std::optional<ParsedBank> take(const QString& bank_id);

private:
    QString bank_id_;
    std::future<std::optional<ParsedBank>> result_;
};

}  // namespace quoba
