#include "model/Registry.h"

#include <QSettings>

#include <cmath>
#include <limits>
#include <optional>

namespace {

struct SettingsName {
    QString org, app, group, key;
};

// "Software\Org\App\sub\...\Value" -> its QSettings parts; none when the text
// is not of that form. "/" separates groups in QSettings, so it cannot be part
// of a name here.
std::optional<SettingsName> splitPath(const QString &path)
{
    const QStringList parts = path.split(u'\\');
    if (parts.size() < 4 || parts.front().compare(u"Software", Qt::CaseInsensitive) != 0)
        return std::nullopt;
    for (const QString &p : parts) {
        if (p.isEmpty() || p.contains(u'/'))
            return std::nullopt;
    }
    SettingsName n;
    n.org = parts[1];
    n.app = parts[2];
    n.group = parts.mid(3, parts.size() - 4).join(u'/');
    n.key = parts.back();
    return n;
}

QString rtrimBlanks(QString s)
{
    qsizetype end = s.size();
    while (end > 0 && s.at(end - 1) == u' ')
        --end;
    s.truncate(end);
    return s;
}

constexpr qsizetype kMaxTextLength = 255;

// A value as the 32-bit number a DWORD would hold; none when it has no such form.
std::optional<std::int32_t> toDword(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return v.toBool() ? -1 : 0;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::SChar:
    case QMetaType::Char:
    case QMetaType::Long:
    case QMetaType::LongLong: {
        const qlonglong x = v.toLongLong();
        if (x < std::numeric_limits<std::int32_t>::min() || x > std::numeric_limits<std::int32_t>::max())
            return std::nullopt;
        return std::int32_t(x);
    }
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong x = v.toULongLong();
        if (x > std::numeric_limits<std::uint32_t>::max())
            return std::nullopt;
        return std::int32_t(std::uint32_t(x)); // the DWORD's bit pattern
    }
    case QMetaType::Float:
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (!std::isfinite(d))
            return std::nullopt;
        const double r = std::nearbyint(d); // halves to even
        if (r < std::numeric_limits<std::int32_t>::min() || r > std::numeric_limits<std::int32_t>::max())
            return std::nullopt;
        return std::int32_t(r);
    }
    default:
        return std::nullopt;
    }
}

} // namespace

QString RegValueText(const QVariant &stored, const QString &defaultValue)
{
    if (!stored.isValid())
        return defaultValue;
    const int type = stored.metaType().id();
    if (type == QMetaType::QString || type == QMetaType::QStringList) {
        // A hand-written settings file splits an unquoted value at its commas.
        const QString text = type == QMetaType::QString ? stored.toString() : stored.toStringList().join(u',');
        if (text.size() > kMaxTextLength)
            return defaultValue;
        return rtrimBlanks(text);
    }
    // Float values only count when they hold a whole 32-bit number.
    if (stored.metaType().id() == QMetaType::Double || stored.metaType().id() == QMetaType::Float) {
        const double d = stored.toDouble();
        if (!std::isfinite(d) || d != std::trunc(d))
            return defaultValue;
    }
    if (const auto n = toDword(stored))
        return QString::number(*n);
    return defaultValue;
}

QString GetRegValue(const QString &path, const QString &defaultValue)
{
    const auto name = splitPath(path);
    if (!name)
        return defaultValue;
    // Only read: QSettings writes back on its own only what was set on it.
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, name->org, name->app);
    const QString key = name->group.isEmpty() ? name->key : name->group + u'/' + name->key;
    return RegValueText(settings.value(key), defaultValue);
}

void SetRegValue(const QString &path, const QVariant &value)
{
    const auto name = splitPath(path);
    if (!name)
        return;
    QVariant toWrite;
    if (value.metaType().id() == QMetaType::QString) {
        toWrite = value.toString();
    } else if (const auto n = toDword(value)) {
        toWrite = int(*n);
    } else {
        return; // nothing of another kind is written
    }
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, name->org, name->app);
    const QString key = name->group.isEmpty() ? name->key : name->group + u'/' + name->key;
    settings.setValue(key, toWrite);
    settings.sync();
}
