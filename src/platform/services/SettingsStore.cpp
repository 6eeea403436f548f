/*
 * Keeps program settings in QSettings files in the native format through two families of calls.
 * GetSetting, SaveSetting and DeleteSetting take an application name, used as both organization
 * and application, with section and key forming the path inside the user's file; an empty required
 * name raises InvalidProcedureCall. readValue and writeValue take a key path with backslashes or
 * slashes, which locate splits into organization, application and group; they work in user or
 * system scope and report failure as false. Every call goes through settingsStore() and opens its
 * own QSettings with fallbacks off, and expandEnvironment fills in %NAME%, $NAME and ${NAME} from
 * the environment.
 */
#include "platform/services/SettingsStore.h"

#include "platform/vb/VbError.h"

#include <QSettings>
#include <QStringList>
#include <memory>

namespace zentrak {

namespace {

bool isNameStart(QChar c)
{
    // Only ASCII letters and the underscore start a name; isLetter alone would accept letters of
    // any script. isNameChar adds only ASCII digits.
    return c == QLatin1Char('_') || (c.unicode() < 128 && c.isLetter());
}

bool isNameChar(QChar c)
{
    return isNameStart(c) || (c.unicode() < 128 && c.isDigit());
}

// One settings file per company and program; the remaining levels of the key are the group.
struct KeyLocation
{
    QString organization;
    QString application;
    QString group;
    bool valid = false;
};

KeyLocation locate(const QString &key)
{
    // For example "SOFTWARE\Org\Tool\Options\Print" gives organization "Org", application "Tool"
    // and group "Options/Print".
    QStringList parts = QString(key)
                            .replace(QLatin1Char('\\'), QLatin1Char('/'))
                            .split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (QString &p : parts)
        p = p.trimmed();
    // Trimming can leave blank levels empty after SkipEmptyParts has run, so they are removed
    // again here.
    parts.removeAll(QString());
    // The leading SOFTWARE level is optional and matched in any case, so "Software\Org" and "Org"
    // name the same file.
    if (!parts.isEmpty() &&
        parts.first().compare(QLatin1String("SOFTWARE"), Qt::CaseInsensitive) == 0)
        parts.removeFirst();
    KeyLocation loc;
    // A key with no levels left is invalid; readValue and writeValue then return false without
    // touching any file.
    if (parts.isEmpty())
        return loc;
    loc.organization = parts.takeFirst();
    // A key of a single level leaves both application and group empty.
    if (!parts.isEmpty())
        loc.application = parts.takeFirst();
    loc.group = parts.join(QLatin1Char('/'));
    loc.valid = true;
    return loc;
}

QString valueKey(const KeyLocation &loc, const QString &name)
{
    // The registry's unnamed default value.
    QString n = name.isEmpty() ? QStringLiteral("(Default)") : name;
    // Group "Options/Print" with an empty name gives "Options/Print/(Default)"; with no group the
    // name alone is the key.
    return loc.group.isEmpty() ? n : loc.group + QLatin1Char('/') + n;
}

std::unique_ptr<QSettings> open(SettingsScope scope, const KeyLocation &loc)
{
    auto s = std::make_unique<QSettings>(QSettings::NativeFormat,
                                         scope == SettingsScope::User ? QSettings::UserScope
                                                                      : QSettings::SystemScope,
                                         loc.organization, loc.application);
    // The user's part must not show the machine's values, nor one program another's.
    s->setFallbacksEnabled(false);
    return s;
}

[[noreturn]] void invalidCall(const QString &source)
{
    raiseError(vberr::InvalidProcedureCall, source);
}

class QtSettingsStore : public SettingsStore
{
public:
    QString getSetting(const QString &appName, const QString &section, const QString &key,
                       const QString &defaultValue) override
    {
        if (appName.isEmpty() || section.isEmpty() || key.isEmpty())
            invalidCall(QStringLiteral("GetSetting"));
        // The application name serves as both organization and application, so each such program
        // keeps its own file in user scope.
        QSettings s(QSettings::NativeFormat, QSettings::UserScope, appName, appName);
        s.setFallbacksEnabled(false);
        const QVariant v = s.value(section + QLatin1Char('/') + key);
        // A missing value gives defaultValue; any stored value comes back as text.
        return v.isValid() ? v.toString() : defaultValue;
    }

    bool saveSetting(const QString &appName, const QString &section, const QString &key,
                     const QString &value, WriteMode mode) override
    {
        if (appName.isEmpty() || section.isEmpty() || key.isEmpty())
            invalidCall(QStringLiteral("SaveSetting"));
        QSettings s(QSettings::NativeFormat, QSettings::UserScope, appName, appName);
        s.setFallbacksEnabled(false);
        const QString k = section + QLatin1Char('/') + key;
        // With IfChanged the write is skipped and false returned when the stored value, read as
        // text, already equals value.
        if (mode == WriteMode::IfChanged && s.contains(k) && s.value(k).toString() == value)
            return false;
        s.setValue(k, value);
        // sync is called so that status() reflects the write to disk; a failed write raises rather
        // than returning false.
        s.sync();
        if (s.status() != QSettings::NoError)
            invalidCall(QStringLiteral("SaveSetting"));
        return true;
    }

    void deleteSetting(const QString &appName, const QString &section, const QString &key) override
    {
        if (appName.isEmpty() || section.isEmpty())
            invalidCall(QStringLiteral("DeleteSetting"));
        QSettings s(QSettings::NativeFormat, QSettings::UserScope, appName, appName);
        s.setFallbacksEnabled(false);
        // An empty key removes the whole section; otherwise only that one value is removed.
        const QString k = key.isEmpty() ? section : section + QLatin1Char('/') + key;
        // Deleting a section or value that does not exist raises, just as a failed write does.
        bool exists = key.isEmpty() ? s.childGroups().contains(section) : s.contains(k);
        if (!exists)
            invalidCall(QStringLiteral("DeleteSetting"));
        s.remove(k);
        s.sync();
        if (s.status() != QSettings::NoError)
            invalidCall(QStringLiteral("DeleteSetting"));
    }

    bool readValue(SettingsScope scope, const QString &key, const QString &name,
                   QString &value) override
    {
        // value is cleared first, so every false return leaves it empty.
        value.clear();
        const KeyLocation loc = locate(key);
        if (!loc.valid)
            return false;
        auto s = open(scope, loc);
        const QVariant v = s->value(valueKey(loc, name));
        if (!v.isValid())
            return false;
        // Expandable text is kept as a byte array so its kind survives in the file.
        if (v.typeId() == QMetaType::QByteArray)
            value = expandEnvironment(QString::fromUtf8(v.toByteArray()));
        else
            value = v.toString();
        return true;
    }

    bool writeValue(SettingsScope scope, const QString &key, const QString &name,
                    const QString &value, RegValueKind kind) override
    {
        const KeyLocation loc = locate(key);
        if (!loc.valid)
            return false;
        QVariant stored;
        switch (kind) {
        case RegText:
            stored = value;
            break;
        case RegExpandText:
            // Expandable text is stored as UTF-8 bytes; readValue recognises that type and expands
            // it on reading, so the file keeps the %NAME% references themselves.
            stored = value.toUtf8();
            break;
        case RegNumber: {
            bool ok = false;
            // " 42 " stores 42; "4.2", an empty text or a number outside the 32-bit range returns
            // false and writes nothing.
            qint32 n = value.trimmed().toInt(&ok);
            if (!ok)
                return false;
            stored = n;
            break;
        }
        // Any other kind is refused before a file is opened.
        default:
            return false;
        }
        auto s = open(scope, loc);
        s->setValue(valueKey(loc, name), stored);
        s->sync();
        // Unlike SaveSetting, a failed write here is reported as false rather than raised.
        return s->status() == QSettings::NoError;
    }
};

SettingsStore *g_store = nullptr;

} // namespace

void setSettingsStore(SettingsStore *store)
{
    g_store = store;
}

SettingsStore &settingsStore()
{
    static QtSettingsStore real;
    // A null store, whether never set or reset with setSettingsStore(nullptr), falls back to the
    // built-in one.
    return g_store ? *g_store : real;
}

QString GetSetting(const QString &appName, const QString &section, const QString &key,
                   const QString &defaultValue)
{
    return settingsStore().getSetting(appName, section, key, defaultValue);
}

void SaveSetting(const QString &appName, const QString &section, const QString &key,
                 const QString &value)
{
    settingsStore().saveSetting(appName, section, key, value);
}

void DeleteSetting(const QString &appName, const QString &section, const QString &key)
{
    settingsStore().deleteSetting(appName, section, key);
}

QString expandEnvironment(const QString &text)
{
    // The text is copied one character at a time, and a reference is replaced only when its
    // variable is set; an unset or malformed reference stays as written.
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('%')) {
            qsizetype end = text.indexOf(QLatin1Char('%'), i + 1);
            // "%%" has no name between its signs and is kept. When a name is unset only the first
            // % is copied and scanning resumes after it, so with A unset and B set "%A%B%" becomes
            // "%A" followed by B's value.
            if (end > i + 1) {
                const QString name = text.mid(i + 1, end - i - 1);
                if (qEnvironmentVariableIsSet(name.toLocal8Bit().constData())) {
                    out += qEnvironmentVariable(name.toLocal8Bit().constData());
                    i = end + 1;
                    continue;
                }
            }
        } else if (c == QLatin1Char('$') && i + 1 < n) {
            qsizetype start = i + 1;
            bool braced = text.at(start) == QLatin1Char('{');
            if (braced)
                ++start;
            qsizetype end = start;
            // A name must start with an ASCII letter or underscore, so "$1" or a lone "$" is
            // copied unchanged.
            if (end < n && isNameStart(text.at(end))) {
                while (end < n && isNameChar(text.at(end)))
                    ++end;
                // The braced form needs its closing brace: "${HOME" stays unchanged, while
                // "$HOME/x" and "${HOME}/x" both expand.
                bool closed = !braced || (end < n && text.at(end) == QLatin1Char('}'));
                const QString name = text.mid(start, end - start);
                if (closed && qEnvironmentVariableIsSet(name.toLatin1().constData())) {
                    out += qEnvironmentVariable(name.toLatin1().constData());
                    // For the braced form the closing brace is skipped as well.
                    i = braced ? end + 1 : end;
                    continue;
                }
            }
        }
        out += c;
        ++i;
    }
    return out;
}

} // namespace zentrak
