#pragma once

#include <QString>

namespace pelmora {

// Registers the packaged display face with the application's fonts, once per process, and returns
// its family (empty when it cannot be registered). The face is used in place in the resource data:
// neither the font database nor FreeType copies its 4.6 MB.
QString registerDisplayFont();
// Registers the face and makes it the application's font, with the system's CJK font for the
// characters it lacks. Unhinted: hinting analysed every CJK glyph outline at every size, a third
// of the text layout at start, for no visible gain with this face.
void useDisplayFont();

} // namespace pelmora
