/*
 * Reads mounted volumes, a folder's ancestors and sub-folders, and a folder's matching files into
 * three Qt list widgets, going to the disk at the moment a path, pattern or set of roots is given.
 * Paths are first made absolute and cleaned by cleanAbsolute, so roots and current paths are
 * compared in one spelling. Each widget rebuilds its rows in a private fill or refresh step and
 * emits its change signal only after the new rows are in place. Folder failures surface as
 * FileListError with number 68, 75 or 76, and DirListBox shows them in a message box when the user
 * opens an entry.
 */
#include "filelists.h"

#include "msgbox.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStorageInfo>
#include <QStyle>

#include <algorithm>

namespace {

// Empty stays empty, so callers can test for "no path". Other paths become absolute against the
// working directory, with "." and ".." folded and trailing separators dropped: "a/../b/" seen from
// "/home" becomes "/home/b".
QString cleanAbsolute(const QString &path)
{
    if (path.isEmpty())
        return QString();
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// Compares whole path components. With root "/mnt/usb", the paths "/mnt/usb" and "/mnt/usb/x" are
// inside but "/mnt/usb2" is not, because the root must be followed by "/". The root "/" is handled
// apart, since "/" plus "/" would match nothing.
bool isWithin(const QString &path, const QString &root)
{
    if (root == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    return path == root || path.startsWith(root + QLatin1Char('/'));
}

}  // namespace

// The description is held as UTF-8 in what(), and description() decodes it back, so non-ASCII text
// survives the round trip.
FileListError::FileListError(int number, const QString &description)
    : std::runtime_error(description.toStdString()), m_number(number)
{
}

// The checks run in order. An empty, missing or non-folder path gives PathNotFound (76). A folder
// that exists but lacks read or execute permission, which are needed to list and enter it, gives
// PathFileAccessError (75).
void checkFolderReadable(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || !info.isDir())
        throw FileListError(FileListError::PathNotFound, QStringLiteral("Path not found"));
    if (!info.isReadable() || !info.isExecutable())
        throw FileListError(FileListError::PathFileAccessError, QStringLiteral("Path/File access error"));
}

// ---------------------------------------------------------------- drives

DriveListBox::DriveListBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(false);
    // This is connected before refresh(), so the first fill also passes through onIndexChanged,
    // where m_filling keeps it silent.
    connect(this, &QComboBox::currentIndexChanged, this, &DriveListBox::onIndexChanged);
    refresh();
}

QString DriveListBox::drive() const
{
    const int i = currentIndex();
    // Each item's data holds the bare root, while its label may also carry the volume name.
    return i < 0 ? QString() : itemData(i).toString();
}

QStringList DriveListBox::driveRoots() const
{
    QStringList roots;
    for (int i = 0; i < count(); ++i)
        roots << itemData(i).toString();
    return roots;
}

// The longest matching root wins. With roots "/" and "/mnt/usb" and the path "/mnt/usb/pics", both
// roots match, and "/mnt/usb" is chosen because it is longer. Returns "" when no listed root holds
// the path.
QString DriveListBox::driveOf(const QString &path) const
{
    const QString p = cleanAbsolute(path);
    QString best;
    for (const QString &root : driveRoots())
        if (isWithin(p, root) && root.size() > best.size())
            best = root;
    return best;
}

void DriveListBox::setDrive(const QString &path)
{
    const QString root = driveOf(path);
    const int i = findData(root);
    // Throws DeviceUnavailable (68) and leaves the selection as it was when no root matches.
    // Moving to another index emits change() through onIndexChanged.
    if (root.isEmpty() || i < 0)
        throw FileListError(FileListError::DeviceUnavailable, QStringLiteral("Device unavailable"));
    setCurrentIndex(i);
}

void DriveListBox::refresh()
{
    // Fixed roots are used as their own labels.
    if (!m_fixedRoots.isEmpty()) {
        fill(m_fixedRoots, m_fixedRoots);
        return;
    }
    QList<QStorageInfo> volumes = QStorageInfo::mountedVolumes();
    // Sorting by root path makes the order independent of the system's listing order. Roots that
    // appear twice, or that clean to one spelling, are kept once: the first after sorting wins.
    std::sort(volumes.begin(), volumes.end(),
              [](const QStorageInfo &a, const QStorageInfo &b) { return a.rootPath() < b.rootPath(); });
    QStringList roots, labels;
    for (const QStorageInfo &v : volumes) {
        if (!v.isValid())
            continue;
        const QString root = cleanAbsolute(v.rootPath());
        if (root.isEmpty() || roots.contains(root))
            continue;
        roots << root;
        const QString name = v.name();
        // A named volume shows as, for example, "/mnt/usb [PHOTOS]"; an unnamed one shows its root
        // alone.
        labels << (name.isEmpty() ? root : QStringLiteral("%1 [%2]").arg(root, name));
    }
    fill(roots, labels);
}

void DriveListBox::setDriveRoots(const QStringList &roots)
{
    // Roots are cleaned and duplicates are dropped. A list whose entries are all empty leaves
    // m_fixedRoots empty, so refresh() falls back to the mounted volumes.
    m_fixedRoots.clear();
    for (const QString &r : roots) {
        const QString c = cleanAbsolute(r);
        if (!c.isEmpty() && !m_fixedRoots.contains(c))
            m_fixedRoots << c;
    }
    refresh();
}

namespace {
// A disk drive, drawn here: asking the style for its drive icon loads the
// desktop's icon theme, which costs the program's start some 10 to 20 ms.
QIcon driveIcon()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(80, 80, 80), 1));
    p.setBrush(QColor(200, 200, 200));
    p.drawRoundedRect(QRectF(1.5, 4.5, 13, 7), 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 170, 60));
    p.drawEllipse(QRectF(10.5, 7, 2.5, 2.5));
    p.end();
    return QIcon(pm);
}
}  // namespace

void DriveListBox::fill(const QStringList &roots, const QStringList &labels)
{
    // The selection is remembered by root rather than by index, because clear() and re-adding
    // shift the indices.
    const QString before = drive();
    m_filling = true;
    clear();
    const QIcon icon = driveIcon();
    for (int i = 0; i < roots.size(); ++i)
        addItem(icon, labels.value(i, roots[i]), roots[i]);
    // The choice falls back in order: the same root as before, then "/", then the first entry,
    // else -1 for an empty list. m_lastIndex is set to the chosen index so that only a later,
    // different index emits change(), and m_filling suppresses any signal from the refill itself.
    int keep = findData(before);
    if (keep < 0)
        keep = findData(QStringLiteral("/"));
    if (keep < 0 && count() > 0)
        keep = 0;
    setCurrentIndex(keep);
    m_lastIndex = keep;
    m_filling = false;
}

void DriveListBox::onIndexChanged(int index)
{
    // Choosing the entry that is already current again emits nothing.
    if (m_filling || index == m_lastIndex)
        return;
    m_lastIndex = index;
    emit change();
}

// ---------------------------------------------------------------- folders

DirListBox::DirListBox(QWidget *parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemDoubleClicked, this, &DirListBox::openEntry);
}

QString DirListBox::list(int i) const
{
    const QListWidgetItem *it = item(i);  // nullptr out of range
    return it ? it->data(Qt::UserRole).toString() : QString();
}

void DirListBox::setPath(const QString &path)
{
    const QString p = cleanAbsolute(path);
    // Throws before anything is changed, so for a bad folder both m_path and the rows stay as they
    // were.
    checkFolderReadable(p);
    // Sub-folders are sorted case-blind in locale order. Hidden folders are skipped because
    // QDir::Hidden is not in the filter.
    const QStringList subs =
        QDir(p).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase | QDir::LocaleAware);
    // This is compared before fill() overwrites m_path.
    const bool changed = p != m_path;
    fill(p, subs);
    if (changed)
        emit change();
}

void DirListBox::refresh()
{
    // Nothing has been shown yet, so there is nothing to re-read.
    if (m_path.isEmpty())
        return;
    try {
        setPath(m_path);
    } catch (const FileListError &) {
        // The folder went away: keep what is shown.
    }
}

void DirListBox::fill(const QString &path, const QStringList &subFolders)
{
    m_path = path;
    clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);

    // Ancestors from the root down, the current folder last.
    QStringList chain;
    // Walks upward and prepends each level. "/home/user/pics" gives "/", "/home", "/home/user",
    // "/home/user/pics". The walk stops at the root or when cdUp() fails.
    for (QDir d(path);;) {
        chain.prepend(d.absolutePath());
        if (d.isRoot() || !d.cdUp())
            break;
    }
    int depth = 0;
    for (const QString &p : chain) {
        // The root is shown by its path, other levels by their last component, indented two spaces
        // per level. The user-role data keeps the full path that list() returns and openEntry()
        // opens.
        const QString name = QDir(p).isRoot() ? p : QFileInfo(p).fileName();
        auto *it = new QListWidgetItem(open, QString(depth * 2, QLatin1Char(' ')) + name, this);
        it->setData(Qt::UserRole, p);
        ++depth;
    }
    // This counts the ancestors plus the current folder. The sub-folders that follow are indented
    // one level deeper than the current folder, since depth now equals that count.
    m_ancestors = count();
    const QDir folder(path);
    for (const QString &s : subFolders) {
        auto *it = new QListWidgetItem(closed, QString(depth * 2, QLatin1Char(' ')) + s, this);
        it->setData(Qt::UserRole, folder.filePath(s));
    }
    // The current folder's row, the last ancestor row, becomes current.
    if (m_ancestors > 0)
        setCurrentRow(m_ancestors - 1);
}

void DirListBox::openEntry(QListWidgetItem *item)
{
    if (!item)
        return;
    try {
        setPath(item->data(Qt::UserRole).toString());
    } catch (const FileListError &e) {
        // The error is shown to the user instead of leaving the slot as an exception, and the list
        // keeps the folder it showed before.
        MsgBox(errorCodeText(e.number(), e.description()), vb::OKOnly);
    }
}

void DirListBox::keyPressEvent(QKeyEvent *event)
{
    // Return or Enter opens the focused entry; every other key keeps the list's normal navigation.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
        openEntry(currentItem());
        return;
    }
    QListWidget::keyPressEvent(event);
}

// ---------------------------------------------------------------- files

FileListBox::FileListBox(QWidget *parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(false);
}

QStringList FileListBox::splitPattern(const QString &pattern)
{
    QStringList out;
    // "*.bmp; *.JPG;;" gives {"*.bmp", "*.JPG"}. "*.*" becomes "*" so that names without a dot
    // also match, and an empty or all-blank pattern gives {"*"}.
    for (const QString &part : pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString p = part.trimmed();
        if (p.isEmpty())
            continue;
        out << (p == QLatin1String("*.*") ? QStringLiteral("*") : p);
    }
    if (out.isEmpty())
        out << QStringLiteral("*");
    return out;
}

void FileListBox::setPath(const QString &path)
{
    const QString p = cleanAbsolute(path);
    // This is compared before m_path is overwritten. refresh() always runs, so setting the same
    // path again re-reads the folder without emitting pathChange().
    const bool changed = p != m_path;
    m_path = p;
    refresh();
    if (changed)
        emit pathChange();
}

void FileListBox::setPattern(const QString &pattern)
{
    // As in setPath: the folder is always re-read, and the signal follows only a real change,
    // after the new rows are in place.
    const bool changed = pattern != m_pattern;
    m_pattern = pattern;
    refresh();
    if (changed)
        emit patternChange();
}

void FileListBox::refresh()
{
    // clear() also drops the selection and the current row.
    clear();
    if (m_path.isEmpty())
        return;
    QDir d(m_path);
    // A missing or unreadable folder yields an empty entryList, so the list simply stays empty.
    d.setNameFilters(splitPattern(m_pattern));
    d.setFilter(QDir::Files);  // letter case ignored: no QDir::CaseSensitive
    d.setSorting(QDir::Name | QDir::IgnoreCase | QDir::LocaleAware);
    addItems(d.entryList());
}

QString FileListBox::list(int i) const
{
    const QListWidgetItem *it = item(i);  // nullptr out of range
    return it ? it->text() : QString();
}

void FileListBox::setListIndex(int i)
{
    // An out-of-range index clears the current row. NoUpdate moves the focus without touching the
    // selection.
    setCurrentRow(i >= 0 && i < count() ? i : -1, QItemSelectionModel::NoUpdate);
}

bool FileListBox::selected(int i) const
{
    const QListWidgetItem *it = item(i);
    return it && it->isSelected();
}

void FileListBox::setSelected(int i, bool on)
{
    if (QListWidgetItem *it = item(i))
        it->setSelected(on);
}

int FileListBox::selCount() const
{
    int n = 0;
    for (int i = 0; i < count(); ++i)
        n += item(i)->isSelected() ? 1 : 0;
    return n;
}

QStringList FileListBox::selectedNames() const
{
    QStringList names;
    for (int i = 0; i < count(); ++i)
        if (item(i)->isSelected())
            names << item(i)->text();
    return names;
}

QString FileListBox::filePath(int i) const
{
    const QString name = list(i);
    // Out of range gives "". Otherwise the entry's name is joined to the folder currently listed.
    return name.isEmpty() ? QString() : QDir(m_path).filePath(name);
}

// The current row plus the selected rows in ascending order, compared as a whole by the defaulted
// operator==.
FileListBox::Snapshot FileListBox::snapshot() const
{
    Snapshot s;
    s.current = currentRow();
    for (int i = 0; i < count(); ++i)
        if (item(i)->isSelected())
            s.selection << i;
    return s;
}

void FileListBox::emitClickIfMoved(const Snapshot &before)
{
    // click() fires only when the current row or the selection differs from the state before.
    if (!(snapshot() == before))
        emit click();
}

void FileListBox::mousePressEvent(QMouseEvent *event)
{
    // Reported once, when the button comes up: a press on an entry of a
    // larger selection selects it alone only on release.
    if (!m_pressed)
        m_beforePress = snapshot();
    m_pressed = true;
    QListWidget::mousePressEvent(event);
}

void FileListBox::mouseReleaseEvent(QMouseEvent *event)
{
    // The base handler runs first, so any selection change that happens on release is included in
    // the comparison.
    QListWidget::mouseReleaseEvent(event);
    if (m_pressed)
        emitClickIfMoved(m_beforePress);
    // Cleared after each release, so a release with no press in this widget emits nothing.
    m_pressed = false;
}

void FileListBox::keyPressEvent(QKeyEvent *event)
{
    // The snapshot is taken before the default key handling, so arrow keys, Shift or Ctrl
    // selection and Home or End emit click() only when they actually move something.
    const Snapshot before = snapshot();
    QListWidget::keyPressEvent(event);
    emitClickIfMoved(before);
}
