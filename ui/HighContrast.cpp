#include "ui/HighContrast.h"

#include <windows.h>

#include <optional>
#include <utility>

namespace ui {
namespace {

bool AskWindows() {
    HIGHCONTRASTW info{};
    info.cbSize = sizeof(info);
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(info), &info, 0) &&
           (info.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

// Read on the window's thread only, where painting happens.
std::function<bool()>& Query() {
    static std::function<bool()> query;
    return query;
}

std::optional<bool>& Cached() {
    static std::optional<bool> cached;
    return cached;
}

} // namespace

bool HighContrast() {
    if (!Cached())
        RefreshHighContrast();
    return *Cached();
}

void RefreshHighContrast() {
    Cached() = Query() ? Query()() : AskWindows();
}

void SetHighContrastQuery(std::function<bool()> query) {
    Query() = std::move(query);
    RefreshHighContrast();
}

} // namespace ui
