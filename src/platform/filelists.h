// Drive, folder and file lists: small synchronous pickers on QDir.
//
// DriveListBox lists the mounted volumes; DirListBox shows a folder with its
// ancestors above it and its sub-folders below; FileListBox lists the files
// of a folder that match a pattern of wildcards separated by ";".  All three
// read the disk at the moment they are told to, never in the background, so
// a handler sees the new contents as soon as it has set a path.
#pragma once

#include <QComboBox>
#include <QListWidget>
#include <QString>
#include <QStringList>

#include <stdexcept>

// Raised when a drive or folder cannot be opened.  number() and
// description() are what the "Error Code: " message shows.
class FileListError : public std::runtime_error {
public:
    FileListError(int number, const QString &description);
    int number() const { return m_number; }
    QString description() const { return QString::fromUtf8(what()); }

    enum : int { DeviceUnavailable = 68, PathFileAccessError = 75, PathNotFound = 76 };

private:
    int m_number;
};

// Throws FileListError unless path names an existing, readable folder.
void checkFolderReadable(const QString &path);

// Mounted volumes.  drive() is the selected volume's root folder; change()
// is emitted whenever the selection changes, by the user or by setDrive().
class DriveListBox : public QComboBox {
    Q_OBJECT
public:
    explicit DriveListBox(QWidget *parent = nullptr);

    // Root folder of the selected volume ("" when the list is empty).
    QString drive() const;
    // Selects the volume that holds path (the one with the longest root
    // that the path starts with).  Emits change() when that is another
    // volume than before.
    void setDrive(const QString &path);
    // The volume root that holds path, among the listed roots.
    QString driveOf(const QString &path) const;

    // Re-reads the mounted volumes, keeping the selection where possible.
    void refresh();
    // Lists the given roots instead of the mounted volumes (for a caller
    // that offers a fixed set, and for tests).  An empty list goes back to
    // the mounted volumes.
    void setDriveRoots(const QStringList &roots);
    QStringList driveRoots() const;

signals:
    void change();

private:
    void fill(const QStringList &roots, const QStringList &labels);
    void onIndexChanged(int index);

    QStringList m_fixedRoots;
    int m_lastIndex = -1;
    bool m_filling = false;
};

// A folder list: the path's ancestors from the root down (open folders,
// each one step further in), then the current folder's sub-folders sorted
// by name.  A double click (or Enter) on an entry opens it.  Hidden folders
// are not listed.
class DirListBox : public QListWidget {
    Q_OBJECT
public:
    explicit DirListBox(QWidget *parent = nullptr);

    QString path() const { return m_path; }
    // Opens a folder.  Throws FileListError when it does not exist or cannot
    // be read; the list then stays as it was.  Emits change() when the path
    // differs from the one shown before.
    void setPath(const QString &path);
    // Re-reads the current folder's sub-folders.
    void refresh();

    // Rows from the top: the ancestors and the current folder
    // (ancestorCount() rows), then the sub-folders.
    int listCount() const { return count(); }
    QString list(int i) const;  // full path of entry i ("" when out of range)
    int ancestorCount() const { return m_ancestors; }

signals:
    void change();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fill(const QString &path, const QStringList &subFolders);
    void openEntry(QListWidgetItem *item);

    QString m_path;
    int m_ancestors = 0;
};

// A file list with a pattern of wildcards separated by ";" ("*.bmp;*.jpg"),
// letter case ignored, and extended multiple selection (click, Shift+click,
// Ctrl+click).  Names are sorted case-blind.  click() is emitted once for
// every click (when the button comes up) or key press that moved the
// current entry or changed the selection.
class FileListBox : public QListWidget {
    Q_OBJECT
public:
    explicit FileListBox(QWidget *parent = nullptr);

    QString path() const { return m_path; }
    // Shows the files of a folder; emits pathChange() when it differs from
    // the folder shown before.  A missing or unreadable folder shows an
    // empty list.
    void setPath(const QString &path);
    QString pattern() const { return m_pattern; }
    // Emits patternChange() when the pattern differs from the one before.
    void setPattern(const QString &pattern);
    // Re-reads the folder; the selection is cleared.
    void refresh();

    int listCount() const { return count(); }
    QString list(int i) const;  // entry text ("" when out of range)
    // The entry with the focus (-1 for none) and its text.
    int listIndex() const { return currentRow(); }
    void setListIndex(int i);
    QString fileName() const { return list(listIndex()); }
    bool selected(int i) const;
    void setSelected(int i, bool on);
    int selCount() const;
    // Names of the selected entries in list order.
    QStringList selectedNames() const;
    // Full path of entry i.
    QString filePath(int i) const;

    // The wildcards of a pattern ("*.bmp;*.jpg" -> {"*.bmp", "*.jpg"}).
    static QStringList splitPattern(const QString &pattern);

signals:
    void click();
    void pathChange();
    void patternChange();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Snapshot {
        int current = -1;
        QList<int> selection;
        bool operator==(const Snapshot &) const = default;
    };
    Snapshot snapshot() const;
    void emitClickIfMoved(const Snapshot &before);

    Snapshot m_beforePress;
    bool m_pressed = false;

    QString m_path;
    QString m_pattern = QStringLiteral("*.*");
};
