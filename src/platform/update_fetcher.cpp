/*
 * Looks up the factory function in the update module and builds the fetcher with it, or logs why
 * it cannot and returns null.
 */
#include "platform/update_fetcher.h"

#include "platform/module_loader.h"

namespace quoba {

UpdateFetcher* create_update_fetcher(QObject* parent, const QString& program_folder)
{
    QString why;
    auto factory = reinterpret_cast<UpdateFetcherFactory>(
        module_function(program_folder, update_module_name, update_factory_name, &why));
    if (!factory) {
        qWarning("quoba: the update check cannot be loaded: %s", qPrintable(why));
        return nullptr;
    }
    return factory(parent);
}

}  // namespace quoba
