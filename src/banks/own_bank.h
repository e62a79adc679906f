#pragma once
// Banks a student adds: a bank document or a file of questions opened from
// the command line, and the banks installed in the per-user bank folder.
// Everything read here is untrusted.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <future>
#include <memory>
#include <optional>

namespace quoba {

struct AppState;

// $XDG_DATA_HOME/quoba-tests/banks (by default ~/.local/share/quoba-tests/banks).
QString own_banks_folder();
// The installed bank `id` in `folder`: folder/ID.json.
QString installed_bank_path(const QString& folder, const QString& id);

// The extensions of files the program opens as banks: ".json" documents, and
// ".gift", ".txt", ".csv", ".xml" imported on the fly.
bool is_bank_file_name(const QString& path);

// A bank document from a file: a ".json" document as it is, any other
// file imported (its identifier made from the file name). On failure the
// reason, without the file name.
struct OwnBankDocument {
    QByteArray json;
    QString error;        // empty when read
    QStringList notes;    // the import's skipped lines, "LINE: reason"
    bool ok() const { return error.isEmpty(); }
};
OwnBankDocument read_own_bank(const QString& path);

// Loads an own bank's document into the records and makes it harmless:
// texts sanitised, no pictures, exhibits, clips or simulators. False, with
// the reason, for a document that does not load, has fewer than 4 questions
// (or more than a bank holds), or whose
// identifier is not a student's one (1 to 20 letters, digits, '-', '_',
// not a built-in one: it names files and settings).
bool load_own_bank(AppState& state, const QByteArray& json, QString* why);

// load_own_bank in two steps: the slow one (parse, checks, sanitising) into
// records of its own, which may run on another thread, then the copy into
// the program's records.
struct PreparedOwnBank {
    std::shared_ptr<AppState> records;  // empty when refused
    QString why;
};
PreparedOwnBank prepare_own_bank(const QByteArray& json);
void apply_own_bank(AppState& state, const PreparedOwnBank& bank);

// An own bank file read and prepared on a thread of its own, started before
// the windows are set up, as the compiled banks are (BankPrefetch).
struct OwnBankReading {
    OwnBankDocument document;
    PreparedOwnBank prepared;  // when the document was read
};
class OwnBankPrefetch {
public:
    // Nothing is read for an empty path.
    explicit OwnBankPrefetch(const QString& path);
    // The reading, the first time it is asked for by its path.
    std::optional<OwnBankReading> take(const QString& path);

private:
    QString path_;
    std::future<OwnBankReading> result_;
};
// What OwnBankPrefetch does, on the calling thread.
OwnBankReading read_and_prepare_own_bank(const QString& path);

}  // namespace quoba
