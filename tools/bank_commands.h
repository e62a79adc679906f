#pragma once
// quoba-bank import / export: questions in from GIFT, Aiken, CSV and Moodle
// XML, and out to GIFT, Aiken and CSV.

#include <QStringList>

// Each takes the arguments after its command's name and returns the exit
// status: 0 done, 1 nothing done (the reason printed), 2 a usage error.
int run_import_command(const QStringList& args);
int run_export_command(const QStringList& args);
// quoba-bank install FILE [--id ID] [import options] / uninstall ID: a bank
// in the per-user bank folder with a menu entry of its own.
int run_install_command(const QStringList& args);
int run_uninstall_command(const QStringList& args);
