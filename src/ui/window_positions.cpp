#include "ui/window_positions.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLockFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

#include "ui/dialog_units.h"
#include "ui/profile_file.h"

namespace velmora::ui {

namespace {

constexpr char kMaximizeKey[] = "Maximize";
constexpr char kXPositKey[] = "XPosit";
constexpr char kYPositKey[] = "YPosit";
constexpr char kWidthKey[] = "Width";
constexpr char kHeightKey[] = "Height";
constexpr char kYes[] = "Yes";
constexpr char kNo[] = "No";

// Two instances of the program closing windows at once must not drop each other's sections.
constexpr int kLockWaitMs = 2000;

// The parts of a window: the frame is what gets moved, maximised and minimised; the content is
// what the design sizes and whose font gives the units.
struct WindowParts {
    QWidget* frame = nullptr;
    QWidget* content = nullptr;
    QMdiSubWindow* document = nullptr;
};

WindowParts partsOf(QWidget* window) {
    if (auto* document = qobject_cast<QMdiSubWindow*>(window)) {
        return {document, document->widget() ? document->widget() : document, document};
    }
    if (auto* document = qobject_cast<QMdiSubWindow*>(window->parentWidget());
        document && document->widget() == window) {
        return {document, window, document};
    }
    QWidget* top = window->window();
    return {top, top, nullptr};
}

// The size of the document frame around a content of the given size.
QSize documentFrameSize(const QMdiSubWindow* document, QSize content) {
    const QMargins margins = document->contentsMargins();
    return content + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

bool isResizable(const WindowParts& parts) {
    const auto fixed = [](const QWidget* widget) {
        return widget->minimumSize() == widget->maximumSize();
    };
    return !fixed(parts.frame) && !fixed(parts.content) &&
           !parts.frame->windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint);
}

void setMaximized(QWidget* frame, bool maximized) {
    const Qt::WindowStates state = frame->windowState();
    const Qt::WindowStates wanted =
        maximized ? (state | Qt::WindowMaximized) : (state & ~Qt::WindowMaximized);
    if (wanted != state) {
        frame->setWindowState(wanted);
    }
}

// How much of a window stays in sight at least, across, when it hangs over a side edge.
constexpr int kKeptInSight = 64;

// Where a window may be: a document window within its frame's client area, any other on the
// screen it is (mostly) on, without the taskbars and panels.
QRect roomFor(const WindowParts& parts, const QRect& wanted) {
    if (parts.document) {
        if (const QMdiArea* area = parts.document->mdiArea()) {
            return area->viewport()->rect();
        }
        return {};
    }
    const QScreen* best = nullptr;
    qint64 bestArea = 0;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect common = screen->availableGeometry().intersected(wanted);
        const qint64 area = qint64(common.width()) * common.height();
        if (area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    if (!best) {
        best = parts.frame->screen() ? parts.frame->screen() : QGuiApplication::primaryScreen();
    }
    return best ? best->availableGeometry() : QRect();
}

int clampedToInt(double value) {
    return static_cast<int>(std::clamp(value, -1.0e7, 1.0e7));
}

// A saved rectangle in units as pixels, without overflowing whatever the file says.
QRect pixelsOf(const DialogUnits& units, qint64 x, qint64 y, qint64 width, qint64 height) {
    return QRect(clampedToInt(std::round(x * units.pixelsPerUnitX())),
                 clampedToInt(std::round(y * units.pixelsPerUnitY())),
                 clampedToInt(std::round(width * units.pixelsPerUnitX())),
                 clampedToInt(std::round(height * units.pixelsPerUnitY())));
}

// Keeps a window (in the coordinates of `room`) where the user can reach it: no larger than
// the room unless its design needs more, its top edge (the title bar) inside, and at least a
// part of it across.  A room of nothing (no screen) leaves the rectangle as it is.
QRect keptInRoom(QRect window, const QRect& room, QSize minimum) {
    if (room.isEmpty()) {
        return window;
    }
    window.setSize(window.size().boundedTo(room.size()).expandedTo(minimum));
    // Mostly out of sight: the whole window comes back in (as far as its design lets it).
    const QRect seen = window.intersected(room);
    if (seen.width() < window.width() / 2 || seen.height() < window.height() / 2) {
        const int x = std::clamp(window.x(), room.left(),
                                 std::max(room.left(), room.right() + 1 - window.width()));
        const int y = std::clamp(window.y(), room.top(),
                                 std::max(room.top(), room.bottom() + 1 - window.height()));
        window.moveTo(x, y);
        return window;
    }
    // Partly over an edge, as the user may leave it: the title bar and a part across in sight.
    const int keep = std::min(kKeptInSight, window.width());
    const int x =
        std::clamp(window.x(), room.left() - window.width() + keep, room.right() + 1 - keep);
    const int y = std::clamp(window.y(), room.top(),
                             std::max(room.top(), room.bottom() + 1 - window.height()));
    window.moveTo(x, y);
    return window;
}

// Moves the window to the saved place and, when the user may size it, gives it the saved size.
// Any value of 0 counts as nothing saved and leaves the window as designed.
void placeWindow(const WindowParts& parts, const ProfileFile& profile, const QString& section) {
    const auto number = [&](const char* key) {
        return profileNumber(profile.value(section, QLatin1String(key)));
    };
    const int x = number(kXPositKey);
    const int y = x == 0 ? 0 : number(kYPositKey);
    if (x == 0 || y == 0) {
        return;
    }
    const DialogUnits units = DialogUnits::forWidget(parts.content);
    const bool resizable = isResizable(parts);
    const int width = resizable ? number(kWidthKey) : 0;
    const int height = width == 0 ? 0 : number(kHeightKey);
    const bool sized = resizable && width != 0 && height != 0;
    if (resizable && !sized) {
        return;
    }
    const QSize designed =
        parts.document
            ? parts.document->widget() ? parts.document->widget()->size() : parts.document->size()
            : parts.frame->size();
    QRect wanted = pixelsOf(units, x, y, width, height);
    // A hand-edited file must not make the window smaller than its design allows.
    wanted.setSize(sized ? wanted.size()
                               .expandedTo(parts.content->minimumSize())
                               .boundedTo(parts.content->maximumSize())
                         : designed);
    if (parts.document) {
        const QSize frameSize = documentFrameSize(parts.document, wanted.size());
        const QRect kept =
            keptInRoom(QRect(wanted.topLeft(), frameSize), roomFor(parts, wanted),
                       documentFrameSize(parts.document, parts.content->minimumSize()));
        parts.document->move(kept.topLeft());
        if (sized) {
            parts.document->resize(kept.size());
        }
        return;
    }
    const QRect kept = keptInRoom(wanted, roomFor(parts, wanted),
                                  sized ? parts.content->minimumSize() : wanted.size());
    if (sized) {
        parts.frame->setGeometry(kept);
    } else {
        parts.frame->move(kept.topLeft());
    }
}

}  // namespace

QString configDirectory() {
    const QString configured = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!configured.isEmpty() && QDir::isAbsolutePath(configured)) {
        return QDir::cleanPath(configured);
    }
    return QDir::homePath() + QStringLiteral("/.config");
}

QString settingsFilePath(const QString& settingsFile) {
    if (QDir::isAbsolutePath(settingsFile)) {
        return settingsFile;
    }
    return configDirectory() + QLatin1Char('/') + settingsFile;
}

void SaveWindowPosition(QWidget* window, const QString& settingsFile, const QString& section) {
    if (!window) {
        return;
    }
    const WindowParts parts = partsOf(window);
    QWidget* frame = parts.frame;
    const bool maximized = frame->isMaximized();
    // A top-level window leaves the maximised state only when the window system says so, so
    // its normal geometry is taken while Qt still keeps it.
    QRect normal = parts.document ? QRect() : frame->normalGeometry();
    setMaximized(frame, false);
    if (frame->isMinimized()) {
        return;
    }
    // Saved where the next opening can show it: a window the user left out of reach is
    // written back inside.
    bool brought = false;
    if (parts.document) {
        const QRect kept = keptInRoom(parts.document->geometry(), roomFor(parts, {}),
                                      parts.document->minimumSize());
        brought = kept.topLeft() != parts.document->pos();
        normal = QRect(kept.topLeft(), parts.document->contentsRect().size());
    } else {
        if (!normal.isValid()) {
            normal = frame->geometry();
        }
        const QRect kept = keptInRoom(normal, roomFor(parts, normal), frame->minimumSize());
        brought = kept != normal;
        normal = kept;
    }
    QRect saved = DialogUnits::forWidget(parts.content).toUnits(normal);
    // An edge of 0 would read as nothing saved; one brought to the screen's edge stays there.
    if (brought) {
        saved.moveTo(saved.x() == 0 ? 1 : saved.x(), saved.y() == 0 ? 1 : saved.y());
    }

    const QString path = settingsFilePath(settingsFile);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.tryLock(kLockWaitMs);  // without the lock we still write: the file is replaced whole
    ProfileFile profile = ProfileFile::read(path);
    profile.setValue(section, QLatin1String(kMaximizeKey), QLatin1String(maximized ? kYes : kNo));
    profile.setValue(section, QLatin1String(kXPositKey), QString::number(saved.x()));
    profile.setValue(section, QLatin1String(kYPositKey), QString::number(saved.y()));
    profile.setValue(section, QLatin1String(kWidthKey), QString::number(saved.width()));
    profile.setValue(section, QLatin1String(kHeightKey), QString::number(saved.height()));
    profile.write(path);
}

void RestoreWindowPosition(QWidget* window, const QString& settingsFile, const QString& section) {
    if (!window) {
        return;
    }
    const ProfileFile profile = ProfileFile::read(settingsFilePath(settingsFile));
    if (profileNumber(profile.value(section, QLatin1String(kXPositKey))) == 0) {
        return;
    }
    const WindowParts parts = partsOf(window);
    if (!parts.frame->isMaximized()) {
        placeWindow(parts, profile, section);
    }
    // A window of fixed size is never maximised: it would stand in an empty frame.
    setMaximized(parts.frame,
                 isResizable(parts) &&
                     profile.value(section, QLatin1String(kMaximizeKey)) == QLatin1String(kYes));
}

}  // namespace velmora::ui
