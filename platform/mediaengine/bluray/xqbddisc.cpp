#include "xqbddisc.h"

#include "xqlocalinput.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>

#include <libbluray/bluray.h>
#include <libbluray/filesystem.h>
#include <libbluray/log_control.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <list>
#include <mutex>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcBluray, "xq.bluray", QtWarningMsg)

namespace {

void logMessage(const char *message)
{
    qCDebug(lcBluray, "%s", QByteArray(message).trimmed().constData());
}

void routeLog()
{
    static std::once_flag once;
    std::call_once(once, [] { bd_set_debug_handler(logMessage); });
}

// ---- files ----------------------------------------------------------------------------

XqLocalFile *localFile(BD_FILE_H *file)
{
    return static_cast<XqLocalFile *>(file->internal);
}

void fileClose(BD_FILE_H *file)
{
    delete localFile(file);
    delete file;
}

int64_t fileSeek(BD_FILE_H *file, int64_t offset, int32_t origin)
{
    return ::lseek(localFile(file)->descriptor(), off_t(offset), origin);
}

int64_t fileTell(BD_FILE_H *file)
{
    return ::lseek(localFile(file)->descriptor(), 0, SEEK_CUR);
}

int64_t fileRead(BD_FILE_H *file, uint8_t *buffer, int64_t size)
{
    int64_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(localFile(file)->descriptor(), buffer + done, size_t(size - done));
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return done > 0 ? done : -1;
        }
        done += n;
    }
    return done;
}

// ---- folders --------------------------------------------------------------------------

void dirClose(BD_DIR_H *dir)
{
    ::closedir(static_cast<DIR *>(dir->internal));
    delete dir;
}

int dirRead(BD_DIR_H *dir, BD_DIRENT *entry)
{
    errno = 0;
    const dirent *e = ::readdir(static_cast<DIR *>(dir->internal));
    if (!e)
        return errno ? -1 : 1;
    const size_t length = std::min(std::strlen(e->d_name), sizeof(entry->d_name) - 1);
    std::memcpy(entry->d_name, e->d_name, length);
    entry->d_name[length] = '\0';
    return 0;
}

// A path libbluray asks for, inside the disc folder: relative, without "..".
bool insideDisc(const char *relative)
{
    if (!relative || relative[0] == '/' || relative[0] == '\0')
        return false;
    const QStringList parts = QString::fromUtf8(relative).split(QLatin1Char('/'));
    return !parts.contains(QStringLiteral(".."));
}

} // namespace

// The folder libbluray reads, handed to its callbacks.
struct XqBDDisc::Layer
{
    QString root;

    static BD_DIR_H *openDir(void *handle, const char *relative)
    {
        if (!insideDisc(relative))
            return nullptr;
        const QByteArray path = QFile::encodeName(static_cast<Layer *>(handle)->root
                                                  + QLatin1Char('/') + QString::fromUtf8(relative));
        // A folder opens without blocking whatever is at the path: anything else is refused.
        const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return nullptr;
        DIR *d = ::fdopendir(fd);
        if (!d) {
            ::close(fd);
            return nullptr;
        }
        auto *dir = new BD_DIR_H();
        dir->internal = d;
        dir->close = dirClose;
        dir->read = dirRead;
        return dir;
    }

    static BD_FILE_H *openFile(void *handle, const char *relative)
    {
        if (!insideDisc(relative))
            return nullptr;
        return XqBDDisc::openFile(static_cast<Layer *>(handle)->root + QLatin1Char('/')
                                  + QString::fromUtf8(relative));
    }
};

BD_FILE_H *XqBDDisc::openFile(const QString &path)
{
    auto local = std::make_unique<XqLocalFile>();
    if (local->open(path) < 0)
        return nullptr;
    auto *file = new BD_FILE_H();
    file->internal = local.release();
    file->close = fileClose;
    file->seek = fileSeek;
    file->tell = fileTell;
    file->read = fileRead;
    return file;
}

XqBDDisc::~XqBDDisc()
{
    close();
}

QString XqBDDisc::canonicalRoot(const QString &root)
{
    return QDir::cleanPath(QFileInfo(root).absoluteFilePath());
}

QString XqBDDisc::navigationFolder(const QString &root)
{
    for (const char *name : {"/BDMV", "/BDAV"}) {
        const QString folder = root + QLatin1String(name);
        if (QFileInfo(folder).isDir())
            return folder;
    }
    return QString();
}

bool XqBDDisc::open(const QString &root)
{
    close();
    routeLog();
    m_layer = std::make_unique<Layer>();
    m_layer->root = canonicalRoot(root);
    m_bd = bd_init();
    if (!m_bd || !bd_open_files(m_bd, m_layer.get(), &Layer::openDir, &Layer::openFile)) {
        close();
        return false;
    }
    const BLURAY_DISC_INFO *info = bd_get_disc_info(m_bd);
    if (!info || !info->bluray_detected) {
        close();
        return false;
    }
    m_root = m_layer->root;
    return true;
}

void XqBDDisc::close()
{
    if (m_bd)
        bd_close(m_bd);
    m_bd = nullptr;
    m_layer.reset();
    m_root.clear();
}

bool XqBDDisc::isEncrypted() const
{
    const BLURAY_DISC_INFO *info = m_bd ? bd_get_disc_info(m_bd) : nullptr;
    return info && (info->aacs_detected || info->bdplus_detected);
}

bool XqBDDisc::canDecrypt() const
{
    const BLURAY_DISC_INFO *info = m_bd ? bd_get_disc_info(m_bd) : nullptr;
    return info && (!info->aacs_detected || info->aacs_handled)
        && (!info->bdplus_detected || info->bdplus_handled);
}

// ---- the cache ------------------------------------------------------------------------

namespace {

// Discs kept idle for the next take; a few are enough for the probes of one loader and a
// conversion or preview running beside it.
const int kIdleLimit = 4;

struct Cache
{
    QMutex mutex;
    bool enabled = true;
    std::list<std::unique_ptr<XqBDDisc>> idle; // newest first
};

Cache &cache()
{
    static Cache c;
    return c;
}

} // namespace

std::unique_ptr<XqBDDisc> XqBDDiscCache::take(const QString &root)
{
    const QString key = XqBDDisc::canonicalRoot(root);
    {
        Cache &c = cache();
        QMutexLocker lock(&c.mutex);
        for (auto it = c.idle.begin(); it != c.idle.end(); ++it) {
            if ((*it)->root() == key) {
                std::unique_ptr<XqBDDisc> disc = std::move(*it);
                c.idle.erase(it);
                return disc;
            }
        }
    }
    auto disc = std::make_unique<XqBDDisc>();
    if (!disc->open(key))
        return nullptr;
    return disc;
}

void XqBDDiscCache::give(std::unique_ptr<XqBDDisc> disc)
{
    if (!disc || !disc->isOpen())
        return;
    std::unique_ptr<XqBDDisc> dropped;
    Cache &c = cache();
    QMutexLocker lock(&c.mutex);
    if (!c.enabled)
        return; // closed by the caller's unique_ptr going out of scope here
    c.idle.push_front(std::move(disc));
    if (int(c.idle.size()) > kIdleLimit) {
        dropped = std::move(c.idle.back());
        c.idle.pop_back();
    }
}

void XqBDDiscCache::init(bool enable)
{
    std::list<std::unique_ptr<XqBDDisc>> closing;
    Cache &c = cache();
    QMutexLocker lock(&c.mutex);
    c.enabled = enable;
    closing.swap(c.idle);
}

void XqBDDiscCache::reset()
{
    std::list<std::unique_ptr<XqBDDisc>> closing;
    Cache &c = cache();
    QMutexLocker lock(&c.mutex);
    closing.swap(c.idle);
}

int XqBDDiscCache::idleCount()
{
    Cache &c = cache();
    QMutexLocker lock(&c.mutex);
    return int(c.idle.size());
}
