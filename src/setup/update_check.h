#pragma once
// The update check's rules, apart from the network: which answer names a
// version, what the window then says, and where a newer release is fetched.

#include <QByteArray>
#include <QString>

#include <optional>

namespace quoba {

inline constexpr const char* kDefaultUpdateAddress = "https://www.quobatests.example/Version.txt";
// Environment variable that replaces the address (tests point it at a
// loopback server or a file).
inline constexpr const char* kUpdateAddressVariable = "QUOBA_UPDATE_URL";
// A version document is a few bytes; anything longer is not one.
inline constexpr qint64 kMaxVersionBytes = 64 * 1024;
inline constexpr int kUpdateTimeoutMs = 15000;

inline constexpr const char* kUpdateOffer = "There is a update available.  Click OK to download";
inline constexpr const char* kUpdateOfferTitle = "Update Available";
inline constexpr const char* kUpToDate = "You have the latest version.  Thank you for using Quoba Software.";
inline constexpr const char* kNoConnection =
    "You will need to have an active connection to the Internet to check for updates.";

// The address to ask: the environment's, when set and not blank.
QString update_address();

// The version an answer names. Only a successful answer (`succeeded`) of at
// most kMaxVersionBytes counts, and only when its last non-empty line, with
// double quotes and surrounding blanks removed, is digits with at most one
// "." ("5.30", "6"). Anything else gives no version.
std::optional<QString> version_from_answer(bool succeeded, const QByteArray& body);

enum class UpdateVerdict { Offer, UpToDate, NoConnection };

// Offer when the version's value exceeds the release's; up to date when the
// version sorts after "4.0" as text; otherwise (or without a version) the
// connection message. "." is the decimal point in every locale.
UpdateVerdict update_verdict(const std::optional<QString>& version, const QString& release);

// The download page for a bank: 20000..20999 the partner's practice-test
// page, 80000..81200 the featured page, any other the licence page.
QString download_page(const QString& bank_id);

// The local copy's contents: the text in double quotes, then CR LF.
QByteArray version_copy_record(const QByteArray& body);

}  // namespace quoba
