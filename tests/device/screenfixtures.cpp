#include "screenfixtures.h"

namespace ScreenFixtures {
QString assetFolder()
{
    return QStringLiteral(CORVID_ASSET_DIR);
}
} // namespace ScreenFixtures
