// Importing a bank: a 1000-question GIFT file and a 1000-row CSV file
// (target 50 ms each), the growth from 100 to 1000 questions (the 1000
// figure at most 12 times the 100 one), and a 200 MB file that is not a
// bank, refused by `quoba-bank import` (target 2 s and 50 MB).
// Prints "figure value floor-or-target ratio" rows for bench/run.
//   bench_import PATH/TO/quoba-bank

#include "banks/import_bank.h"
#include "core/safe_file.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace quoba;

namespace {

QByteArray gift_file(int count)
{
    QByteArray out = "// generated\n$CATEGORY: $course$/top/Unit\n\n";
    for (int i = 1; i <= count; ++i)
        out += QStringLiteral("::Q%1::[html]Which setting of the <b>panel %1</b> keeps the layers of a document "
                              "together when the file is saved for the web, and why? {\n"
                              "\t=The layer set option %1#Right: sets keep their layers.\n"
                              "\t~The flatten option %1#No: flattening merges them.\n"
                              "\t~The optimise option %1\n\t~The preview option %1\n"
                              "\t####Layer sets keep the layers of a document %1 together; see the help, chapter 7.\n}\n\n")
                   .arg(i)
                   .toUtf8();
    return out;
}

QByteArray csv_file(int count)
{
    QByteArray out = "question,A,B,C,D,E,F,answer,explanation,reference,category\n";
    for (int i = 1; i <= count; ++i)
        out += QStringLiteral("\"Which setting of the panel %1 keeps the layers of a document together, and why?\","
                              "Layer sets %1,Flatten %1,Optimise %1,Preview %1,,,A,\"Layer sets keep the layers "
                              "together; flattening merges them.\",https://example.com/help/%1,Unit %2\n")
                   .arg(i)
                   .arg(i % 7 + 1)
                   .toUtf8();
    return out;
}

// The import as the tool runs it, up to the document: read, decode, parse,
// build the bank document, write it whole.
double import_ms(const QString& file, ImportFormat format, const QString& out, int rounds)
{
    std::vector<double> times;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        const PlainFileRead read = read_plain_file(file, kImportMaxFileBytes);
        const ImportResult result = import_text(format, *decode_import_text(read.bytes, nullptr));
        const QByteArray doc = imported_bank_document({"bench", "Bench"}, result.questions, result.categories);
        replace_file_whole(out, {doc}, Durability::Replaced);
        times.push_back(t.nsecsElapsed() / 1e6);
        if (result.questions.isEmpty())
            std::fprintf(stderr, "nothing imported from %s\n", qPrintable(file));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

// Runs the tool on a file; its wall time in ms and its peak resident memory in MB.
std::pair<double, double> run_tool(const char* tool, const QString& file, const QString& out)
{
    QElapsedTimer t;
    t.start();
    const pid_t pid = fork();
    if (pid == 0) {
        const QByteArray f = file.toLocal8Bit(), o = out.toLocal8Bit();
        freopen("/dev/null", "w", stderr);
        execl(tool, tool, "import", f.constData(), "--out", o.constData(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    const double ms = t.nsecsElapsed() / 1e6;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 1)
        std::fprintf(stderr, "the tool did not refuse %s (status %d)\n", qPrintable(file), status);
    return {ms, usage.ru_maxrss / 1024.0};
}

}  // namespace

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("bank.json");
    std::printf("figure value floor/target ratio\n");

    write(dir.filePath("1000.gift"), gift_file(1000));
    write(dir.filePath("1000.csv"), csv_file(1000));
    import_ms(dir.filePath("1000.gift"), ImportFormat::Gift, out, 3);  // warm the file cache
    const double gift = import_ms(dir.filePath("1000.gift"), ImportFormat::Gift, out, 15);
    const double csv = import_ms(dir.filePath("1000.csv"), ImportFormat::Csv, out, 15);
    std::printf("1000-question GIFT file, ms %.2f 50 %.3f\n", gift, gift / 50);
    std::printf("1000-row CSV file, ms %.2f 50 %.3f\n", csv, csv / 50);

    double first = 0, last = 0;
    for (int n = 100; n <= 1000; n += 100) {
        const QString file = dir.filePath(QString("%1.gift").arg(n));
        write(file, gift_file(n));
        const double ms = import_ms(file, ImportFormat::Gift, out, 15);
        std::fprintf(stderr, "  GIFT, %4d questions: %.2f ms\n", n, ms);
        if (n == 100)
            first = ms;
        last = ms;
    }
    // The growth goal: the 1000 figure at most 12 times the 100 one.
    std::printf("GIFT growth, 1000 over 100 questions, x %.2f 12 %.3f\n", last / first, last / first / 12);

    if (argc > 1) {
        // 200 MB that is not a bank: text (refused by its size) and binary
        // (refused by its first bytes).
        const QString text = dir.filePath("log.txt"), binary = dir.filePath("image.bin");
        {
            QFile f(text);
            f.open(QIODevice::WriteOnly);
            const QByteArray line = "2024-01-01 12:00:00 INFO a log line that is no question at all\n";
            QByteArray block;
            while (block.size() < 1024 * 1024)
                block += line;
            for (int i = 0; i < 200; ++i)
                f.write(block);
            QFile b(binary);
            b.open(QIODevice::WriteOnly);
            QByteArray noise(1024 * 1024, '\0');
            for (qsizetype k = 0; k < noise.size(); ++k)
                noise[k] = static_cast<char>((k * 2654435761u) >> 13);
            for (int i = 0; i < 200; ++i)
                b.write(noise);
        }
        for (const auto& [name, file] : {std::pair{"text", text}, std::pair{"binary", binary}}) {
            const auto [ms, mb] = run_tool(argv[1], file, out);
            std::printf("200 MB %s file refused, ms %.1f 2000 %.3f\n", name, ms, ms / 2000);
            std::printf("200 MB %s file refused, peak MB %.1f 50 %.3f\n", name, mb, mb / 50);
        }
    }
    return 0;
}
