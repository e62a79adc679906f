#include "fakes/fakes.h"

namespace quoba::test {

namespace {
QString key_of(const QString& app, const QString& section, const QString& key)
{
    return app + "/" + section + "/" + key;
}
}  // namespace

QString FakeSettingsStore::get(const QString& app, const QString& section, const QString& key,
                               const QString& fallback) const
{
    return values.value(key_of(app, section, key), fallback);
}

bool FakeSettingsStore::save(const QString& app, const QString& section, const QString& key, const QString& value)
{
    if (fail_writes)
        return false;
    values[key_of(app, section, key)] = value;
    return true;
}

void FakeSettingsStore::remove(const QString& app, const QString& section, const QString& key)
{
    values.remove(key_of(app, section, key));
}

MessageResult FakeDialogs::message(const QString& text, MessageButtons buttons, const QString& caption)
{
    messages.append({text, buttons, caption.isEmpty() ? QString::fromLatin1(kProgramTitle) : caption});
    if (!message_answers.isEmpty())
        return message_answers.takeFirst();
    // Unscripted, the default button answers.
    if (buttons == MessageButtons::YesNoDefaultNo)
        return MessageResult::No;
    return buttons == MessageButtons::YesNo ? MessageResult::Yes : MessageResult::Ok;
}

QString FakeDialogs::input(const QString& prompt, const QString& caption, const QString&)
{
    inputs.append({prompt, MessageButtons::OkCancel, caption.isEmpty() ? QString::fromLatin1(kProgramTitle) : caption});
    return input_answers.isEmpty() ? QString() : input_answers.takeFirst();
}

QString FakeDialogs::save_file_name(const QString&, const QString& suggested, const QString&)
{
    save_suggestions << suggested;
    return save_answers.isEmpty() ? QString() : save_answers.takeFirst();
}

bool FakeDocumentOpener::open_document(QWidget*, const QString& target, ShowMode mode)
{
    opened.append({target, mode});
    return result;
}

void FakeBrowserView::navigate(const QString& address)
{
    addresses << address;
    if (complete_navigation)
        emit document_complete();
}

void FakeBrowserView::write_page(const QString& html)
{
    page = html;
    ++pages_written;
    handlers.clear();
    busy_polls = busy_polls_per_write;
    if (busy_polls <= 0)
        emit document_complete();
}

void FakeBrowserView::click(const QString& id)
{
    if (handlers.contains(id))
        handlers[id]();
}

FakePlatform::FakePlatform()
{
    services.settings = &settings;
    services.dialogs = &dialogs;
    services.opener = &opener;
    services.cursor = &cursor;
    services.closer = &closer;
    services.clock = &clock;
    services.launcher = &launcher;
    services.screensaver_installer = &screensaver_installer;
    services.random = &random;
    services.study = &study;
    services.make_browser_view = [this](QWidget* parent) {
        auto* v = new FakeBrowserView(parent);
        v->busy_polls_per_write = busy_polls_per_write;
        views << v;
        return v;
    };
    services.end_process = [this](int code) { end_requests << code; };
}

}  // namespace quoba::test
