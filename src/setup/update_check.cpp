#include "setup/update_check.h"

#include "core/conversions.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace quoba {

QString update_address()
{
    const QString set = qEnvironmentVariable(kUpdateAddressVariable).trimmed();
    return set.isEmpty() ? QString::fromLatin1(kDefaultUpdateAddress) : set;
}

std::optional<QString> version_from_answer(bool succeeded, const QByteArray& body)
{
    if (!succeeded || body.size() > kMaxVersionBytes)
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(body);
    if (utf8.hasError())
        return std::nullopt;
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        QString line = *it;
        line.remove(QLatin1Char('"'));
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        static const QRegularExpression number(QStringLiteral("^[0-9]{1,9}(\\.[0-9]{1,9})?$"));
        if (number.match(line).hasMatch())
            return line;
        return std::nullopt;
    }
    return std::nullopt;
}

UpdateVerdict update_verdict(const std::optional<QString>& version, const QString& release)
{
    if (!version)
        return UpdateVerdict::NoConnection;
    if (lenient_number(*version) > lenient_number(release))
        return UpdateVerdict::Offer;
    if (QString::compare(*version, QLatin1String("4.0"), Qt::CaseSensitive) > 0)
        return UpdateVerdict::UpToDate;
    return UpdateVerdict::NoConnection;
}

QString download_page(const QString& bank_id)
{
    const double id = lenient_number(bank_id);
    if (id >= 20000 && id <= 20999)
        return QStringLiteral("https://www.quobapartners.example/practice_tests.htm");
    if (id >= 80000 && id <= 81200)
        return QStringLiteral("https://www.quobatests.example/featured/");
    return QStringLiteral("https://www.quobatests.example/eula.htm");
}

QByteArray version_copy_record(const QByteArray& body)
{
    return '"' + body + "\"\r\n";
}

}  // namespace quoba
