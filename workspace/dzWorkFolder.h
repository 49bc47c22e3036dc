#ifndef DZWORKFOLDER_H
#define DZWORKFOLDER_H

#include <QByteArray>
#include <QString>

/// Reads, writes and removes files directly inside one folder, and nothing else: a name with a
/// separator, "." or "..", and anything under a name that is not a regular file (a symbolic link,
/// a device, a FIFO, a folder) is refused and left alone. Writes go through QSaveFile, so a failed
/// write leaves the old content; every write and remove is checked to its end. Each operation
/// answers false with the reason in errorText() when it fails. A program using it should ignore
/// SIGXFSZ, so that a file size limit fails a write instead of ending the program.
class dzWorkFolder
{
public:
    /// What is under a name in the folder.
    enum Entry { Missing, RegularFile, Other };

    explicit dzWorkFolder(const QString &folder);

    /// The file's path as messages show it (the folder joined with the name, cleaned).
    QString path(const QString &name) const;
    /// What is under the name now, not following a symbolic link.
    Entry entry(const QString &name) const;
    /// Reads a regular file of at most maxSize bytes into content.
    bool read(const QString &name, QByteArray *content, qint64 maxSize = 16 * 1024 * 1024);
    /// Replaces the file's content, or creates it.
    bool write(const QString &name, const QByteArray &content);
    /// Removes the file; a name with nothing under it is removed already.
    bool remove(const QString &name);
    /// Why the last operation failed.
    QString errorText() const { return m_error; }

private:
    bool fail(const QString &text);
    bool checkName(const QString &name);
    // An error unless the name is missing or a regular file.
    bool checkEntry(const QString &name, bool mustExist);

    QString m_folder;
    QString m_error;
};

#endif // DZWORKFOLDER_H
