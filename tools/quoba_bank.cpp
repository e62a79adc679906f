// quoba-bank: figures and problems of a question bank, for bank writers.
//   quoba-bank stats ID|FILE.json [--data DIR]
//   quoba-bank lint  ID|FILE.json [--data DIR]
// lint takes the echoes a review kept from the compiled allow-list, or for a
// document from the fair_echoes.json beside it.
//   quoba-bank import FILE --out BANK.json [--format F] [--id ID] [--title TEXT] [--from N]
//   quoba-bank export ID|BANK.json --format gift|aiken|csv --out FILE
//   quoba-bank install FILE [--id ID] [--title TEXT] / uninstall ID

#include "tools/bank_commands.h"
#include "banks/bank_check.h"
#include "banks/bank_loader.h"
#include "core/app_state.h"
#include "tools/schedule_command.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <memory>

namespace {

int usage(QTextStream& err)
{
    err << "usage: quoba-bank stats|lint BANK_ID|FILE.json [--data DIR]\n"
        << "       quoba-bank import|export|install|uninstall ... (the command alone tells how)\n"
        << "banks: " << quoba::catalogue_bank_ids().join(", ") << "\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && QByteArrayView(argv[1]) == "schedule") return quoba::schedule_command(argc, argv);
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app.arguments().mid(1);
    if (!args.isEmpty() && args[0] == "import")
        return run_import_command(args.mid(1));
    if (!args.isEmpty() && args[0] == "export")
        return run_export_command(args.mid(1));
    if (!args.isEmpty() && args[0] == "install")
        return run_install_command(args.mid(1));
    if (!args.isEmpty() && args[0] == "uninstall")
        return run_uninstall_command(args.mid(1));

    QString data_folder = QDir(QCoreApplication::applicationDirPath()).filePath("adobe");
    const int data_at = args.indexOf("--data");
    if (data_at >= 0) {
        if (data_at + 1 >= args.size())
            return usage(err);
        data_folder = args.at(data_at + 1);
        args.remove(data_at, 2);
    }
    if (args.size() != 2 || (args[0] != "stats" && args[0] != "lint"))
        return usage(err);

    const QString& bank = args[1];
    auto state = std::make_unique<quoba::AppState>();
    QStringList problems;
    QByteArray fair_echoes;
    bool loaded = false;
    if (bank.endsWith(".json", Qt::CaseInsensitive)) {
        QFile f(bank);
        if (!f.open(QIODevice::ReadOnly)) {
            err << "quoba-bank: cannot read \"" << bank << "\"\n";
            return 2;
        }
        loaded = quoba::load_bank_document(*state, f.readAll(), &problems);
        QFile fair(QFileInfo(bank).dir().filePath("fair_echoes.json"));
        if (fair.open(QIODevice::ReadOnly))
            fair_echoes = fair.readAll();
    } else if (quoba::catalogue_bank_ids().contains(bank)) {
        loaded = quoba::load_bank(*state, bank, &problems);
        fair_echoes = quoba::compiled_fair_echoes();
    } else {
        err << "quoba-bank: unknown bank \"" << bank << "\"; the banks are "
            << quoba::catalogue_bank_ids().join(", ") << "\n";
        return 2;
    }
    if (!loaded) {
        for (const QString& p : problems)
            err << p << "\n";
        err << "quoba-bank: \"" << bank << "\" could not be loaded\n";
        return 2;
    }

    if (args[0] == "stats") {
        out << quoba::bank_stats_json(*state) << "\n";
        return 0;
    }
    const quoba::FairEchoes fair =
        fair_echoes.isEmpty() ? quoba::FairEchoes{}
                              : quoba::fair_echoes_of(fair_echoes, state->test_info.bank_id, &problems);
    problems += quoba::bank_lint(*state, data_folder, fair);
    for (const QString& p : problems)
        out << p << "\n";
    return problems.isEmpty() ? 0 : 1;
}
