// SPDX-FileCopyrightText: the dzCommandCORE developers
// SPDX-License-Identifier: MIT
#include "dzKeyValueFile.h"

#include "dzUnitSystem.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTextCodec>

#include <cmath>
#include <limits>

namespace {

const qint64 kMaxSize = 4 * 1024 * 1024;

bool validUtf8(const QByteArray &bytes, QString *text)
{
    QTextCodec::ConverterState state;
    *text = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    return state.invalidChars == 0;
}

} // namespace

std::optional<dzKeyValueFile> dzKeyValueFile::read(const QString &path, bool keyValue,
                                                   QString *error, const QStringList &repeatable)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: cannot be read: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    if (file.size() > kMaxSize) {
        *error = QStringLiteral("%1: is larger than %2 bytes").arg(path).arg(kMaxSize);
        return std::nullopt;
    }
    // Up to one byte past the limit, in pieces of the size the file says it has: a small file
    // costs no buffer of the limit's size, and one without a size (a pipe) is read all the same.
    QByteArray bytes;
    qint64 piece = file.isSequential() ? 64 * 1024 : file.size() + 1;
    while (bytes.size() <= kMaxSize) {
        const QByteArray more = file.read(qMin(piece, kMaxSize + 1 - bytes.size()));
        if (more.isEmpty())
            break;
        bytes += more;
        piece = 64 * 1024;
    }
    dzKeyValueFile result;
    result.m_path = path;
    QString text;
    if (bytes.contains('\0') || !validUtf8(bytes, &text)) {
        *error = QStringLiteral("%1: is not a UTF-8 text file").arg(path);
        return std::nullopt;
    }
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        Line line;
        line.number = i + 1;
        line.text = lines.at(i).trimmed();
        if (line.text.isEmpty() || line.text.startsWith(QLatin1Char('#')))
            continue;
        if (keyValue) {
            const int equals = line.text.indexOf(QLatin1Char('='));
            if (equals < 0) {
                *error = result.where(line)
                        + QStringLiteral("\"key = value\" is expected, not "
                                         "\"%1\"")
                                  .arg(line.text);
                return std::nullopt;
            }
            line.writtenKey = line.text.left(equals).simplified();
            line.key = line.writtenKey.toLower();
            line.value = line.text.mid(equals + 1).trimmed();
            if (line.key.isEmpty()) {
                *error = result.where(line) + QStringLiteral("a key is missing before \"=\"");
                return std::nullopt;
            }
            if (!repeatable.contains(line.key)) {
                for (const Line &earlier : qAsConst(result.m_lines)) {
                    if (earlier.key == line.key) {
                        *error = result.where(line)
                                + QStringLiteral("\"%1\" is given twice").arg(line.writtenKey);
                        return std::nullopt;
                    }
                }
            }
            if (line.value.isEmpty()) {
                *error = result.where(line)
                        + QStringLiteral("a value is missing after \"%1 =\"").arg(line.writtenKey);
                return std::nullopt;
            }
        }
        result.m_lines << line;
    }
    return result;
}

bool dzKeyValueFile::numbers(const QString &value, int count, QVector<double> *numbers,
                             QString *unit, QString *error, bool allowFree)
{
    // Compiled once: a file of many values would otherwise compile it for each.
    static const QRegularExpression space(QStringLiteral("\\s+"));
    const QStringList words = value.split(space, Qt::SkipEmptyParts);
    numbers->clear();
    for (int i = 0; i < count; ++i) {
        if (i >= words.size()) {
            *error = QStringLiteral("%1 numbers are expected, not \"%2\"").arg(count).arg(value);
            if (count == 1)
                *error = QStringLiteral("a number is expected, not \"%1\"").arg(value);
            return false;
        }
        if (allowFree && words.at(i) == QLatin1String("free")) {
            numbers->append(std::numeric_limits<double>::quiet_NaN());
            continue;
        }
        bool ok = false;
        const double number = QLocale::c().toDouble(words.at(i), &ok);
        if (!ok || !std::isfinite(number)) {
            *error = QStringLiteral("\"%1\" is not a number%2")
                             .arg(words.at(i),
                                  allowFree ? QStringLiteral(" or \"free\"") : QString());
            return false;
        }
        numbers->append(number);
    }
    *unit = words.mid(count).join(QLatin1Char(' '));
    return true;
}

bool dzKeyValueFile::quantity(const Line &line, dzUnit::Quantity quantity, double *si,
                              QString *error) const
{
    QVector<double> values;
    QString unit;
    QString reason;
    if (!numbers(line.value, 1, &values, &unit, &reason)
        || !dzUnitSystem::toSI(values.first(), unit, quantity, si, &reason)) {
        *error = where(line) + QStringLiteral("%1: %2").arg(line.writtenKey, reason);
        return false;
    }
    return true;
}

bool dzKeyValueFile::temperature(const Line &line, double *kelvin, QString *error) const
{
    QVector<double> values;
    QString unit;
    QString reason;
    if (!numbers(line.value, 1, &values, &unit, &reason)
        || !dzUnitSystem::temperatureToKelvin(values.first(), unit, kelvin, &reason)) {
        *error = where(line) + QStringLiteral("%1: %2").arg(line.writtenKey, reason);
        return false;
    }
    return true;
}
