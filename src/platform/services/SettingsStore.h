#pragma once

#include <QString>

namespace zentrak {

// Where a registry-like value lives: the user's own settings, or the machine's settings for the
// program's own keys (read-only for ordinary users on most systems, as the machine part of the
// registry was).
enum class SettingsScope { User, Machine };

// Value kinds with the registry's type numbers, so callers can pass the numbers they were given.
enum RegValueKind : int {
    RegText = 1,       // plain text
    RegExpandText = 2, // text whose environment references are expanded when read
    RegNumber = 4,     // 32-bit number, read back as its decimal text
};

// Whether a write happens at all when the stored value is already the same.
enum class WriteMode { Always, IfChanged };

// The settings store. Per-user program settings (the runtime's GetSetting/SaveSetting/
// DeleteSetting) live in the user's config folder under the application name; registry-like keys
// ("SOFTWARE\Company\Program\Version") are mapped onto one settings file per company and program,
// with the rest of the key as the group path. Names come from the callers: nothing here knows the
// program's identity.
class SettingsStore
{
public:
    virtual ~SettingsStore() = default;

    // Per-user program settings. An empty application, section or key is error 5; so is a write
    // that cannot be stored. saveSetting returns whether it wrote.
    virtual QString getSetting(const QString &appName, const QString &section, const QString &key,
                               const QString &defaultValue = QString()) = 0;
    virtual bool saveSetting(const QString &appName, const QString &section, const QString &key,
                             const QString &value, WriteMode mode = WriteMode::Always) = 0;
    // Deletes one key, or the whole section when key is empty; a missing one is error 5.
    virtual void deleteSetting(const QString &appName, const QString &section,
                               const QString &key = QString()) = 0;

    // Registry-like values. `key` is a backslash- (or slash-) separated path; a leading "SOFTWARE"
    // level is dropped; the next two levels name the company and the program, the rest is the
    // group. An empty value name is the key's default value. Reads give false and empty text when
    // the value is missing; writes give false when the value could not be stored. Nothing is shown.
    virtual bool readValue(SettingsScope scope, const QString &key, const QString &name,
                           QString &value) = 0;
    virtual bool writeValue(SettingsScope scope, const QString &key, const QString &name,
                            const QString &value, RegValueKind kind = RegText) = 0;
};

// The real store works on QSettings (tests point QSettings at a temporary home with setPath).
void setSettingsStore(SettingsStore *store);
SettingsStore &settingsStore();

// The runtime's settings functions, through the store.
QString GetSetting(const QString &appName, const QString &section, const QString &key,
                   const QString &defaultValue = QString());
void SaveSetting(const QString &appName, const QString &section, const QString &key,
                 const QString &value);
void DeleteSetting(const QString &appName, const QString &section, const QString &key = QString());

// Expands environment references in text: "%NAME%" as the registry did, and "$NAME" / "${NAME}".
// A reference to a variable that is not set stays as written.
QString expandEnvironment(const QString &text);

} // namespace zentrak
