#include "window/win32/Win32PreviewArea.h"

#include "face/PreviewPlacement.h"
#include "window/win32/Win32PointerNotices.h"
#include "windowparts/win32/PaintSession.h"
#include "windowparts/win32/Win32WindowClass.h"

#include <cstring>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

namespace quintarn {

namespace {

// Posted by presentFrame: a picture waits in the mailbox.
constexpr UINT kPictureWaiting = WM_APP + 1;

const Win32WindowClass& previewClass(WNDPROC procedure)
{
    static const Win32WindowClass windowClass(L"QuintarnPreviewArea", procedure);
    return windowClass;
}

// The picture's rows as a DIB wants them: each row a whole number of 32-bit words. B, G, R, X
// rows always are, unless a row is padded by a few bytes; those are copied packed.
std::span<const std::uint8_t> rowsForDib(const PreviewImage& image, int& dibWidthPixels,
                                         std::vector<std::uint8_t>& packed)
{
    if (image.strideBytes % 4 == 0) {
        dibWidthPixels = image.strideBytes / 4;
        return image.bytes();
    }
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 4;
    packed.resize(rowBytes * static_cast<std::size_t>(image.height));
    for (int row = 0; row < image.height; ++row) {
        std::memcpy(packed.data() + rowBytes * static_cast<std::size_t>(row),
                    image.bytes().data() +
                        static_cast<std::size_t>(image.strideBytes) * static_cast<std::size_t>(row),
                    rowBytes);
    }
    dibWidthPixels = image.width;
    return packed;
}

}  // namespace

Win32PreviewArea::Win32PreviewArea(HWND parent, int id, const PixelRect& place, Callbacks callbacks)
    : callbacks_(std::move(callbacks))
{
    const Win32WindowClass& windowClass = previewClass(&Win32PreviewArea::procedure);
    window_.reset(::CreateWindowExW(
        0, windowClass.name(), L"", WS_CHILD | WS_VISIBLE, place.left, place.top, place.width, place.height,
        parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ::GetModuleHandleW(nullptr), this));
    if (!window_) {
        throw std::runtime_error("the preview area cannot be made");
    }
}

Win32PreviewArea::~Win32PreviewArea() = default;

void Win32PreviewArea::presentFrame(std::shared_ptr<const PreviewImage> image)
{
    if (mailbox_.put(std::move(image))) {
        ::PostMessageW(window_.get(), kPictureWaiting, 0, 0);
    }
}

void Win32PreviewArea::previewAreaChanged()
{
    if (callbacks_.controlSizeChanged) {
        callbacks_.controlSizeChanged();
    }
}

void Win32PreviewArea::showAt(const PixelRect& area, const PreviewDrawing& drawing)
{
    drawing_ = drawing;
    ::MoveWindow(window_.get(), area.left, area.top, area.width, area.height, TRUE);
    ::InvalidateRect(window_.get(), nullptr, FALSE);
}

LRESULT CALLBACK Win32PreviewArea::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    auto* area = reinterpret_cast<Win32PreviewArea*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    // Before WM_NCCREATE, and while the window is made (window_ not yet set), the system's
    // defaults answer.
    if (area == nullptr || area->window_.get() != window) {
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
    return area->handle(message, wParam, lParam);
}

LRESULT Win32PreviewArea::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case kPictureWaiting:
        mailbox_.handOverArrived();
        if (adoptNewestPicture()) {
            ::InvalidateRect(window_.get(), nullptr, FALSE);
        }
        return 0;
    case WM_ERASEBKGND:
        return 1;  // WM_PAINT paints every pixel
    case WM_PAINT:
        paint();
        return 0;
    case WM_MOUSEMOVE:
        notePointerOnChild(window_.get());
        return 0;
    case WM_MOUSELEAVE:
        notePointerOffChild(window_.get());
        return 0;
    case WM_LBUTTONDOWN:
        if (callbacks_.clicked) {
            callbacks_.clicked();
        }
        return 0;
    default:
        return ::DefWindowProcW(window_.get(), message, wParam, lParam);
    }
}

void Win32PreviewArea::drawNewestNow()
{
    // The hand-over message posted for this picture stays queued until the message loop runs
    // again; it then finds nothing new, which is harmless.
    if (adoptNewestPicture()) {
        ::InvalidateRect(window_.get(), nullptr, FALSE);
        ::UpdateWindow(window_.get());
    }
}

bool Win32PreviewArea::adoptNewestPicture()
{
    const PreviewMailbox::Change change = mailbox_.adoptNewest();
    if ((change == PreviewMailbox::Change::FirstPicture || change == PreviewMailbox::Change::Cleared) &&
        callbacks_.pictureCameOrWent) {
        callbacks_.pictureCameOrWent();
    }
    return change != PreviewMailbox::Change::None;
}

void Win32PreviewArea::paint()
{
    const PaintSession session(window_.get());
    // Whatever asked for this paint (the hand-over, or the window being shown or uncovered), it
    // shows the newest picture there is.
    adoptNewestPicture();
    const std::shared_ptr<const PreviewImage>& shown = mailbox_.shown();
    if (!shown) {
        if (callbacks_.paintBackdrop) {
            callbacks_.paintBackdrop(session.dc());
        }
        return;
    }
    RECT client = {};
    ::GetClientRect(window_.get(), &client);
    const PreviewPlacement::PictureTarget target = PreviewPlacement::pictureInArea(
        {shown->width, shown->height}, {client.right, client.bottom}, drawing_);
    const PixelRect& to = target.rect;

    // Black wherever the picture does not reach.
    const int saved = ::SaveDC(session.dc());
    ::ExcludeClipRect(session.dc(), to.left, to.top, to.left + to.width, to.top + to.height);
    ::FillRect(session.dc(), &client, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    ::RestoreDC(session.dc(), saved);

    std::vector<std::uint8_t> packed;
    int dibWidthPixels = 0;
    const std::span<const std::uint8_t> rows = rowsForDib(*shown, dibWidthPixels, packed);
    BITMAPINFO format = {};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = dibWidthPixels;
    format.bmiHeader.biHeight = -shown->height;  // top row first
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;  // B, G, R and an unused byte
    format.bmiHeader.biCompression = BI_RGB;
    ::SetStretchBltMode(session.dc(), target.scaled ? HALFTONE : COLORONCOLOR);
    ::SetBrushOrgEx(session.dc(), 0, 0, nullptr);  // as HALFTONE asks
    ::StretchDIBits(session.dc(), to.left, to.top, to.width, to.height, 0, 0, shown->width, shown->height,
                    rows.data(), &format, DIB_RGB_COLORS, SRCCOPY);
}

}  // namespace quintarn
