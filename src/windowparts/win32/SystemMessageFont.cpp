#include "windowparts/win32/SystemMessageFont.h"

namespace quintarn {

UniqueFont systemMessageFont(LONG weight)
{
    LOGFONTW font = {};
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof metrics;
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        font = metrics.lfMessageFont;
    } else {
        // A stock object: never deleted, so it is copied into a font of our own.
        ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
    }
    font.lfWeight = weight;
    return UniqueFont(::CreateFontIndirectW(&font));
}

}  // namespace quintarn
