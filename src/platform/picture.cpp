#include "picture.h"

#include "filecopy.h"
#include "pictureworkers.h"
#include "twips.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <Magick++.h>

#include <cmath>
#include <cstring>
#include <mutex>

#include <sys/stat.h>
#include <unistd.h>

namespace {

quint16 le16(const QByteArray &b, int at)
{
    return quint16(uchar(b[at])) | quint16(uchar(b[at + 1])) << 8;
}

quint32 le32(const QByteArray &b, int at)
{
    return quint32(uchar(b[at])) | quint32(uchar(b[at + 1])) << 8 | quint32(uchar(b[at + 2])) << 16 |
           quint32(uchar(b[at + 3])) << 24;
}

void putLe16(QByteArray &b, quint16 v)
{
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}

void putLe32(QByteArray &b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

// The 14-byte bitmap file header for a bare DIB (an info header followed by
// the colour table and the bits), or an empty array when head does not start
// with a plausible info header.
QByteArray fileHeaderForBareDib(const QByteArray &head, qint64 fileSize)
{
    if (head.size() < 40 && !(head.size() >= 12 && le32(head, 0) == 12))
        return {};
    const quint32 infoSize = le32(head, 0);
    quint32 planes = 0, bits = 0, compression = 0, colours = 0, masks = 0, entry = 4;
    qint64 width = 0, height = 0;
    if (infoSize == 12) {  // OS/2 core header
        width = le16(head, 4);
        height = le16(head, 6);
        planes = le16(head, 8);
        bits = le16(head, 10);
        entry = 3;
    } else if (infoSize == 40 || infoSize == 52 || infoSize == 56 || infoSize == 64 || infoSize == 108 ||
               infoSize == 124) {
        width = qint32(le32(head, 4));
        height = qint32(le32(head, 8));
        planes = le16(head, 12);
        bits = le16(head, 14);
        compression = le32(head, 16);
        colours = le32(head, 32);
        if (infoSize == 40 && compression == 3)  // BI_BITFIELDS: three masks follow
            masks = 12;
        else if (infoSize == 40 && compression == 6)  // BI_ALPHABITFIELDS
            masks = 16;
    } else {
        return {};
    }
    const bool knownDepth = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    if (width <= 0 || height == 0 || planes != 1 || !knownDepth)
        return {};
    if (colours == 0 && bits <= 8)
        colours = 1u << bits;
    if (colours > 256 && bits <= 8)
        return {};
    const qint64 offBits = 14 + qint64(infoSize) + masks + qint64(colours) * entry;
    if (offBits >= 14 + fileSize || 14 + fileSize > 0xFFFFFFFFLL)
        return {};
    QByteArray h;
    h.append("BM");
    putLe32(h, quint32(14 + fileSize));
    putLe16(h, 0);
    putLe16(h, 0);
    putLe32(h, quint32(offBits));
    return h;
}

// The few formats GraphicsMagick is asked to read, recognised by their
// headers.  Anything else never reaches it, so none of its other coders
// (some of which read further files or run programs) can be reached from a
// picture file.
QByteArray magickFormatOf(const QByteArray &head, const QByteArray &pcdMark)
{
    if (head.size() >= 2 && head.startsWith("BM"))
        return "BMP";
    if (pcdMark == "PCD_IPI" || head.startsWith("PCD_OPA"))
        return "PCD";
    if (head.size() >= 4 && uchar(head[0]) == 0x0A && uchar(head[1]) <= 5 && uchar(head[2]) <= 1) {
        const uchar bits = uchar(head[3]);
        if (bits == 1 || bits == 2 || bits == 4 || bits == 8)
            return "PCX";
    }
    if (head.size() >= 18) {
        const uchar mapType = uchar(head[1]), type = uchar(head[2]), depth = uchar(head[16]);
        const bool typeOk = type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11;
        const bool depthOk = depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
        if (mapType <= 1 && typeOk && depthOk && le16(head, 12) > 0 && le16(head, 14) > 0)
            return "TGA";
    }
    return {};
}

// Qt's readers for raster formats.  Vector and text formats (SVG, XPM, XBM)
// and WBMP, which has no signature and takes many a stray file for itself,
// are not pictures of this program.
bool qtFormatAllowed(const QByteArray &format)
{
    static const char *const allowed[] = {"bmp", "gif", "jpg", "jpeg", "png", "tga", "tif", "tiff",
                                          "webp", "pbm", "pgm", "ppm"};
    for (const char *a : allowed)
        if (format == a)
            return true;
    return false;
}

bool magickFormatAllowed(const std::string &magick)
{
    static const char *const allowed[] = {"BMP", "BMP2", "BMP3", "DIB", "PCD", "PCDS", "PCX", "TGA"};
    for (const char *a : allowed)
        if (magick == a)
            return true;
    return false;
}

// GraphicsMagick's progress monitor: a decode for work no longer wanted
// ends at its next step.
MagickPassFail stopWhenUnwanted(const char *, const MagickLib::magick_int64_t, const MagickLib::magick_uint64_t,
                                MagickLib::ExceptionInfo *)
{
    return PictureWorkers::stopping() ? MagickFail : MagickPass;
}

void initMagick()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Magick::InitializeMagick(nullptr);
        MagickLib::SetMonitorHandler(stopWhenUnwanted);
    });
}

// Bytes Qt would allow for one decoded picture; 0 means no limit.
qint64 allocationLimitBytes() { return qint64(QImageReader::allocationLimit()) * 1024 * 1024; }

bool withinAllocationLimit(QSize s)
{
    const qint64 limit = allocationLimitBytes();
    return limit == 0 || qint64(s.width()) * s.height() * 4 <= limit;
}

// The size a picture of size full is decoded at for maxSize.
QSize decodeSize(QSize full, QSize maxSize)
{
    if (!maxSize.isValid() || maxSize.isEmpty() || (full.width() <= maxSize.width() && full.height() <= maxSize.height()))
        return full;
    QSize s = full.scaled(maxSize, Qt::KeepAspectRatio);
    return s.expandedTo(QSize(1, 1));
}

// A file larger than this is no picture of this program: no picture within
// the allocation limit needs that many bytes (run-length coding at worst
// doubles the pixels), so a huge or sparse file with a valid header is
// refused before anything of it is read.
qint64 maxPictureFileBytes()
{
    const qint64 limit = allocationLimitBytes();
    return limit > 0 ? 2 * limit + (qint64(16) << 20) : qint64(1) << 30;
}

// The most bytes a picture of a GraphicsMagick format can need, from its
// header; 0 when the header names a picture beyond the allocation limit.
// Only that much of the file is ever read for the decoder.
qint64 magickByteBound(const QByteArray &format, const QByteArray &head)
{
    const qint64 slack = 64 * 1024;
    qint64 w = 0, h = 0, raw = 0, fixed = 0;
    if (format == "PCX" && head.size() >= 68) {
        w = qint64(le16(head, 8)) - le16(head, 4) + 1;
        h = qint64(le16(head, 10)) - le16(head, 6) + 1;
        raw = qint64(le16(head, 66)) * qMax(1, int(uchar(head[65]))) * h;
        fixed = 128 + 769;
    } else if (format == "TGA" && head.size() >= 18) {
        w = le16(head, 12);
        h = le16(head, 14);
        const qint64 bytesPerPixel = (uchar(head[16]) + 7) / 8;
        raw = w * h * bytesPerPixel + w * h;  // every pixel a packet of its own
        fixed = 18 + uchar(head[0]) + qint64(le16(head, 5)) * ((uchar(head[7]) + 7) / 8);
    } else if (format == "BMP" && head.size() >= 30) {
        w = qAbs(qint64(qint32(le32(head, 18))));
        h = qAbs(qint64(qint32(le32(head, 22))));
        raw = ((w * le16(head, 28) + 31) / 32) * 4 * h;
        fixed = le32(head, 10);
    } else if (format == "PCD") {
        return qint64(80) << 20;  // the largest PhotoCD resolution with its headers
    } else {
        return 0;
    }
    if (w <= 0 || h <= 0 || w > 65535 || h > 65535)
        return 0;
    if (!withinAllocationLimit(QSize(int(w), int(h))))
        return 0;
    return fixed + 2 * raw + slack;
}

// A bitmap file made of a file header held in memory followed by a bare DIB
// read from its file, so the DIB is never read whole into memory.
class PrefixedFile : public QIODevice {
public:
    PrefixedFile(QByteArray prefix, QFile *file) : m_prefix(std::move(prefix)), m_file(file) {}
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_prefix.size() + m_file->size(); }
    bool open(OpenMode mode) override
    {
        m_pos = 0;
        return QIODevice::open(mode | QIODevice::Unbuffered);
    }
    bool seek(qint64 pos) override
    {
        if (pos < 0 || !QIODevice::seek(pos))
            return false;
        m_pos = pos;
        return true;
    }

protected:
    qint64 readData(char *data, qint64 max) override
    {
        qint64 done = 0;
        if (m_pos < m_prefix.size()) {
            done = qMin(max, m_prefix.size() - m_pos);
            memcpy(data, m_prefix.constData() + m_pos, size_t(done));
        }
        if (done < max) {
            const qint64 at = m_pos + done - m_prefix.size();
            if (!m_file->seek(at))
                return done > 0 ? done : -1;
            const qint64 n = m_file->read(data + done, max - done);
            if (n < 0)
                return done > 0 ? done : -1;
            done += n;
        }
        m_pos += done;
        return done;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_prefix;
    QFile *m_file;
    qint64 m_pos = 0;
};

QtMessageHandler g_messagesBeforeUs = nullptr;

// A decoder cut short by a failing read says the picture is damaged
// ("premature end of data"); it is not, and nobody wants it any more.
void quietWhenStopped(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (PictureWorkers::stopping() && context.category && std::strncmp(context.category, "qt.gui.imageio", 14) == 0)
        return;
    g_messagesBeforeUs(type, context, message);
}

// The picture's bytes as the decoders read them.  A read fails once the
// work decoding the picture is no longer wanted (PictureWorkers::stopping()),
// so that the decoder stops at its next read instead of decoding on for
// nobody.
class StoppableDevice : public QIODevice {
public:
    explicit StoppableDevice(QIODevice *inner) : m_inner(inner)
    {
        static std::once_flag once;
        std::call_once(once, [] { g_messagesBeforeUs = qInstallMessageHandler(quietWhenStopped); });
    }
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_inner->size(); }
    bool open(OpenMode mode) override
    {
        return m_inner->seek(0) && QIODevice::open(mode | QIODevice::Unbuffered);
    }
    bool seek(qint64 pos) override { return m_inner->seek(pos) && QIODevice::seek(pos); }

protected:
    qint64 readData(char *data, qint64 max) override
    {
        if (PictureWorkers::stopping())
            return -1;
        return m_inner->read(data, max);
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QIODevice *m_inner;
};

// The bytes of a file at an offset, read without moving the file's
// position (the image reader goes on reading where it stands).
QByteArray readAt(int fd, qint64 offset, int count)
{
    QByteArray b(count, Qt::Uninitialized);
    const ssize_t n = ::pread(fd, b.data(), size_t(count), off_t(offset));
    b.resize(n > 0 ? qsizetype(n) : 0);
    return b;
}

quint16 be16(const QByteArray &b, int at) { return quint16(uchar(b[at])) << 8 | quint16(uchar(b[at + 1])); }

// What a JPEG decoder holds beside its output: a progressive JPEG keeps
// every coefficient of the picture (two bytes a sample of each component,
// as its sampling factors give them) until its last scan; a sequential one
// decodes a band of rows at a time.  -1 when the frame header is not found
// among the first segments.
qint64 jpegCoefficientBytes(int fd)
{
    qint64 at = 2;  // after the start-of-image marker
    for (int segment = 0; segment < 64; ++segment) {
        const QByteArray m = readAt(fd, at, 4);
        if (m.size() < 4 || uchar(m[0]) != 0xFF)
            return -1;
        const uchar marker = uchar(m[1]);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            const QByteArray f = readAt(fd, at + 4, 6 + 3 * 4);
            if (f.size() < 6)
                return -1;
            const bool progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
            if (!progressive)
                return 0;
            const qint64 h = be16(f, 1), w = be16(f, 3);
            const int components = qMin(int(uchar(f[5])), (int(f.size()) - 6) / 3);
            int hMax = 1, vMax = 1, samples = 0;
            for (int c = 0; c < components; ++c) {
                const uchar factors = uchar(f[6 + 3 * c + 1]);
                hMax = qMax(hMax, factors >> 4);
                vMax = qMax(vMax, factors & 0x0F);
                samples += (factors >> 4) * (factors & 0x0F);
            }
            return components > 0 ? 2 * w * h * samples / (hMax * vMax) : -1;
        }
        if (marker == 0xDA || marker == 0xD9)
            return -1;  // scans before any frame header: not a picture to trust
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            at += 2;
            continue;
        }
        at += 2 + be16(m, 2);
    }
    return -1;
}

}  // namespace

struct PictureReader::Private {
    QFile file;
    std::unique_ptr<PrefixedFile> dib;  // a bare DIB with its file header put in front
    std::unique_ptr<StoppableDevice> device;  // what the decoders read: the file or the DIB
    QImageReader reader;
    bool qtCanRead = false;
    bool sizeKnown = false;
    QSize qtSize;       // as the picture is seen, upright
    bool turned = false;  // stored on its side: width and height swap
    QImage decoded;  // when Qt could only tell the size by decoding
    bool readDone = false;

    QByteArray head;          // the file's first bytes
    QByteArray magickFormat;  // from the header sniff; empty when not ours
    bool pinged = false;
    QSize magickSize;
    QByteArray magickData;

    void pingMagick();
    QImage decode(QSize full, QSize target);
    QImage readMagick(QSize target);
    qint64 decodeBytes(QSize full, QSize target) const;
};

PictureReader::PictureReader(const QString &path) : d(std::make_unique<Private>())
{
    d->file.setFileName(path);
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile() || info.size() > maxPictureFileBytes()
        || !d->file.open(QIODevice::ReadOnly))
        return;
    const QByteArray head = d->file.peek(64);
    d->head = head;
    QByteArray pcdMark;
    if (d->file.size() >= 2048 + 7 && d->file.seek(2048)) {
        pcdMark = d->file.read(7);
        d->file.seek(0);
    }
    QIODevice *source = &d->file;
    if (!head.startsWith("BM")) {
        const QByteArray fileHeader = fileHeaderForBareDib(head, d->file.size());
        if (!fileHeader.isEmpty()) {
            d->dib = std::make_unique<PrefixedFile>(fileHeader, &d->file);
            d->dib->open(QIODevice::ReadOnly);
            source = d->dib.get();
        }
    }
    d->device = std::make_unique<StoppableDevice>(source);
    if (!d->device->open(QIODevice::ReadOnly))
        return;
    QIODevice *device = d->device.get();
    d->magickFormat = magickFormatOf(d->dib ? d->dib->peek(64) : head, pcdMark);

    // The name's suffix is tried first, but only when the content suits it:
    // an uncompressed Targa starts like a cursor file, which a guess from
    // content alone would take it for.  Otherwise the content decides (a
    // BMP named .dib, a JPEG named .gif).
    const QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
    if (qtFormatAllowed(suffix)) {
        d->reader.setDevice(device);
        d->reader.setFormat(suffix);
        d->reader.setAutoDetectImageFormat(false);
        d->qtCanRead = d->reader.canRead();
    }
    if (!d->qtCanRead) {
        device->seek(0);
        d->reader.setDevice(device);
        d->reader.setFormat(QByteArray());
        d->reader.setAutoDetectImageFormat(true);
        d->reader.setDecideFormatFromContent(true);
        d->qtCanRead = d->reader.canRead() && qtFormatAllowed(d->reader.format());
    }
    // A camera's picture is seen as its Exif orientation says.
    d->reader.setAutoTransform(true);
}

PictureReader::~PictureReader() = default;

FileIdentity PictureReader::identity() const
{
    return d->file.isOpen() ? FileIdentity::ofHandle(d->file.handle()) : FileIdentity();
}

qint64 PictureReader::Private::decodeBytes(QSize full, QSize target) const
{
    const qint64 whole = qint64(full.width()) * full.height() * 4;
    const qint64 output = qint64(target.width()) * target.height() * 4;
    if (!qtCanRead || !decoded.isNull() || dib || target == full)
        return whole;
    const QByteArray format = const_cast<QImageReader &>(reader).format();
    if (format == "png" && head.size() > 28 && head.startsWith("\x89PNG") && head.mid(12, 4) == "IHDR") {
        // Read row by row into the smaller picture unless interlaced.
        return head[28] == 0 ? output + qint64(full.width()) * 16 : whole;
    }
    if (format == "jpeg" || format == "jpg") {
        // Scaled while decoded, to at most twice the size asked for each
        // way, then to the size asked for.
        const qint64 coefficients = jpegCoefficientBytes(file.handle());
        if (coefficients >= 0)
            return coefficients + 5 * output;
    }
    return whole;
}

namespace {
FileIdentity identityOf(const struct stat &st)
{
    FileIdentity id;
    id.valid = true;
    id.device = quint64(st.st_dev);
    id.inode = quint64(st.st_ino);
    id.size = qint64(st.st_size);
    id.modifiedSec = qint64(st.st_mtim.tv_sec);
    id.modifiedNsec = qint64(st.st_mtim.tv_nsec);
    id.changedSec = qint64(st.st_ctim.tv_sec);
    id.changedNsec = qint64(st.st_ctim.tv_nsec);
    return id;
}
}  // namespace

FileIdentity FileIdentity::ofPath(const QString &path)
{
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return identityOf(st);
}

FileIdentity FileIdentity::ofHandle(int fd)
{
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0)
        return {};
    return identityOf(st);
}

QSize PictureReader::size()
{
    if (!d->sizeKnown) {
        d->sizeKnown = true;
        if (d->qtCanRead) {
            const QSize s = d->reader.size();
            if (s.isValid() && !s.isEmpty()) {
                d->qtSize = s;
                d->turned = d->reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
                if (d->turned)
                    d->qtSize.transpose();
            } else {
                // Decoded whole, and turned upright with it.
                d->decoded = d->reader.read();
                d->qtSize = d->decoded.size();
                if (d->decoded.isNull())
                    d->qtCanRead = false;
            }
        }
        if (!d->qtSize.isValid() || d->qtSize.isEmpty())
            d->pingMagick();
    }
    if (d->qtSize.isValid() && !d->qtSize.isEmpty())
        return d->qtSize;
    return d->magickSize;
}

QImage PictureReader::read(QSize maxSize)
{
    const QSize full = size();
    return readAt(decodeSize(full, maxSize));
}

QImage PictureReader::readAt(QSize exact)
{
    if (d->readDone)
        return {};
    const QSize full = size();
    d->readDone = true;
    if (!full.isValid() || full.isEmpty())
        return {};
    const QSize target =
        exact.isEmpty() || exact.width() > full.width() || exact.height() > full.height() ? full : exact;
    // What the decode will hold, as the header tells it: the whole
    // picture's pixels unless the decoder is known to scale while it reads.
    const PictureMemory memory(d->decodeBytes(full, target));
    QImage img = d->decode(full, target);
    // A decode stopped half way (the work is no longer wanted) is not the
    // picture.
    return PictureWorkers::stopping() ? QImage() : img;
}

QImage PictureReader::Private::decode(QSize full, QSize target)
{
    if (!decoded.isNull()) {
        QImage img = std::move(decoded);
        return target == img.size() ? img : img.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    if (qtCanRead && qtSize.isValid()) {
        // The reader scales the picture as stored, before it turns it.
        if (target != full)
            reader.setScaledSize(turned ? target.transposed() : target);
        QImage img = reader.read();
        if (!img.isNull() || PictureWorkers::stopping())
            return img;
        // Qt knew the header but not the rest (compressed Targa, say):
        // GraphicsMagick reads it below.
    }
    return readMagick(target);
}

void PictureReader::Private::pingMagick()
{
    if (pinged)
        return;
    pinged = true;
    if (magickFormat.isEmpty())
        return;
    try {
        // Only as many bytes as the picture its header names can need.
        if (!device || !device->isOpen() || !device->seek(0))
            return;
        const qint64 bound = magickByteBound(magickFormat, device->peek(128));
        if (bound <= 0)
            return;
        magickData = device->read(qMin(bound, device->size()));
        if (magickData.isEmpty())
            return;
        initMagick();
        Magick::Image img;
        img.quiet(true);
        img.magick(magickFormat.toStdString());
        img.ping(Magick::Blob(magickData.constData(), size_t(magickData.size())));
        if (!magickFormatAllowed(img.magick()))
            return;
        const QSize s(int(img.columns()), int(img.rows()));
        if (s.isEmpty() || !withinAllocationLimit(s))
            return;
        magickSize = s;
    } catch (...) {
        magickSize = QSize();
    }
}

QImage PictureReader::Private::readMagick(QSize target)
{
    pingMagick();
    if (!magickSize.isValid() || magickSize.isEmpty())
        return {};
    try {
        Magick::Image img;
        img.quiet(true);
        const Magick::Blob blob(magickData.constData(), size_t(magickData.size()));
        // The size hint lets the decoder pick a smaller resolution where the
        // format holds one (PhotoCD).
        img.read(blob, Magick::Geometry(unsigned(target.width()), unsigned(target.height())),
                 magickFormat.toStdString());
        if (!magickFormatAllowed(img.magick()))
            return {};
        const QSize s(int(img.columns()), int(img.rows()));
        if (s.isEmpty() || !withinAllocationLimit(s))
            return {};
        QImage out(s, QImage::Format_ARGB32);
        if (out.isNull())
            return {};
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
        const char *map = "BGRA";
#else
        const char *map = "ARGB";
#endif
        img.write(0, 0, unsigned(s.width()), unsigned(s.height()), map, Magick::CharPixel, out.bits());
        if (!img.matte())
            out = std::move(out).convertToFormat(QImage::Format_RGB32);
        if (out.size() != target)
            out = out.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return out;
    } catch (...) {
        return {};
    }
}

QImage LoadPicture(const QString &path, QSize maxSize)
{
    try {
        PictureReader r(path);
        return r.read(maxSize);
    } catch (...) {
        return {};
    }
}

QSize PictureSize(const QString &path)
{
    try {
        PictureReader r(path);
        return r.size();
    } catch (...) {
        return {};
    }
}

bool IsLoadablePicture(const QString &path)
{
    // Decoding at a small size reads the whole file all the same, but never
    // allocates a camera-size bitmap for the test.
    return !LoadPicture(path, QSize(256, 256)).isNull();
}

qint64 PixelsToHimetric(int pixels)
{
    // As MulDiv(pixels, 2540, 96): rounded, halves away from zero.
    const qint64 n = qint64(pixels) * 2540;
    return n >= 0 ? (n + 48) / 96 : -((-n + 48) / 96);
}

double HimetricToTwips(double himetric) { return himetric / 1.8; }

QSizeF PictureTwips(QSize pixels)
{
    return QSizeF(HimetricToTwips(double(PixelsToHimetric(pixels.width()))),
                  HimetricToTwips(double(PixelsToHimetric(pixels.height()))));
}

double RoundHalfEven(double value)
{
    const double lower = std::floor(value);
    const double diff = value - lower;
    if (diff < 0.5)
        return lower;
    if (diff > 0.5)
        return lower + 1;
    return std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
}

FitRect FitSize(double pictureWidthTwips, double pictureHeightTwips, int boxWidth, int boxHeight)
{
    FitRect r;
    if (!std::isfinite(pictureWidthTwips) || !std::isfinite(pictureHeightTwips) || pictureWidthTwips < 0 ||
        pictureHeightTwips < 0 || boxWidth < 0 || boxHeight < 0)
        return r;
    // 1. The picture's size in whole twips.
    double w = RoundHalfEven(pictureWidthTwips);
    double h = RoundHalfEven(pictureHeightTwips);
    // 2. Fit the height (a height of 0 cannot be scaled).
    if (h == 0)
        return r;
    double ratio = double(boxHeight) / h;
    h = RoundHalfEven(double(boxHeight));
    w = RoundHalfEven(w * ratio);
    // 3. Still wider than the box: fit the width.
    if (double(boxWidth) < w) {
        ratio = double(boxWidth) / w;
        w = RoundHalfEven(double(boxWidth));
        h = RoundHalfEven(h * ratio);
    }
    r.ok = true;
    r.width = int(w);
    r.height = int(h);
    return r;
}

FitRect FitToBox(double pictureWidthTwips, double pictureHeightTwips, int boxLeft, int boxTop, int boxWidth,
                 int boxHeight)
{
    FitRect r = FitSize(pictureWidthTwips, pictureHeightTwips, boxWidth, boxHeight);
    if (!r.ok)
        return r;
    // 5. Centre by halving the free space; integer division truncates.
    r.left = boxLeft + (boxWidth - r.width) / 2;
    r.top = boxTop + (boxHeight - r.height) / 2;
    return r;
}

bool SaveBmpAtomically(const QImage &img, const QString &path, FileIdentity *written)
{
    if (img.isNull() || path.isEmpty() || NameTaken(path))
        return false;
    const QFileInfo target(path);
    // The temporary file is made like any other file of the program (the
    // user's umask decides its permissions), so the thumbnail can be read
    // wherever it is copied to; QTemporaryFile would make it private.
    const QDir folder(target.absolutePath());
    // Hidden, and named after the writing process, so that what a killed
    // run leaves is known as such (RemoveLeftoverCopies).
    QFile tmp;
    for (int attempt = 0; attempt < 16 && !tmp.isOpen(); ++attempt) {
        tmp.setFileName(TemporaryCopyName(folder.filePath(QLatin1Char('.') + target.fileName())));
        if (!tmp.open(QIODevice::WriteOnly | QIODevice::NewOnly) && tmp.exists())
            continue;  // name taken: try another
        if (!tmp.isOpen())
            return false;  // folder missing or not writable
    }
    if (!tmp.isOpen())
        return false;
    const bool saved = img.save(&tmp, "BMP") && tmp.flush();
    const FileIdentity made = FileIdentity::ofHandle(tmp.handle());
    tmp.close();
    // The rename never replaces a file that appeared meanwhile (QFile's
    // would copy over one that appears after its look at the name).
    if (saved && tmp.error() == QFileDevice::NoError && RenameNoReplace(tmp.fileName(), path)) {
        if (written)
            *written = made;
        return true;
    }
    tmp.remove();
    return false;
}

namespace {
// A ratio a screen can have; anything else counts as 1.
qreal saneRatio(qreal dpr) { return dpr > 0 && std::isfinite(dpr) ? dpr : 1; }
}  // namespace

QSize DeviceSize(QSize logical, qreal dpr) { return (logical * saneRatio(dpr)).expandedTo(QSize(1, 1)); }

QImage ReadForScreen(PictureReader &reader, QSize shown, qreal dpr)
{
    const QSize device = DeviceSize(shown, dpr);
    const QSize full = reader.size();
    // The fitted place has the picture's proportions to a pixel: a picture
    // larger than the place is decoded straight to its device pixels.
    QImage image = full.width() >= device.width() && full.height() >= device.height() ? reader.readAt(device)
                                                                                       : reader.read(device);
    if (!image.isNull())
        image.setDevicePixelRatio(image.size() == device ? saneRatio(dpr) : qreal(1));
    return image;
}

FittedPicture LoadFittedPicture(const QString &path, int boxWidth, int boxHeight, qreal dpr)
{
    if (path.isEmpty())
        return {};
    PictureReader reader(path);
    const QSize pixels = reader.size();
    if (!pixels.isValid() || pixels.isEmpty())
        return {};
    const QSizeF twips = PictureTwips(pixels);
    const FitRect fit = FitToBox(twips.width(), twips.height(), 0, 0, boxWidth, boxHeight);
    if (!fit.ok)
        return {};
    QRect place = twRect(fit.left, fit.top, fit.width, fit.height);
    place.setSize(place.size().expandedTo(QSize(1, 1)));
    QImage image = ReadForScreen(reader, place.size(), dpr);
    if (image.isNull())
        return {};
    return {std::move(image), place, pixels};
}
