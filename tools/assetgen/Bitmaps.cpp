// Which painter draws which registry picture.
#include "../../game/app/TextureTable.h"
#include "Art.h"

namespace gen {

// Sends a picture id to the painter of its group in three steps: the switch takes the ids it
// names, two ranges take the numbered shots and dim explosions, and whatever is left goes to
// PaintText. The order matters, since a named id is settled before the ranges are looked at.
Image PaintBitmap(int id)
{
    using namespace tex;
    switch (id) {
    case TileLeft:
    case TileRight:
    case TileMiddle:
    case BlackSurface: return PaintTile(id);
    case Title:
    case Launch:
    case Config:
    case Exit:
    case LaunchSelected:
    case ConfigSelected:
    case ExitSelected: return PaintMenu(id);
    case Jiki1:
    case Jiki2:
    case Jiki3:
    case Jiki3_Propeller:
    case Jiki4:
    case Option:
    case JikiSelect:
    case Jiki1_Muteki:
    case Jiki2_Muteki:
    case Jiki3_Muteki:
    case Jiki3_Propeller_Muteki:
    case Jiki4_Muteki:
    case Option_Muteki:
    case HitField:
    case HitField_Muteki: return PaintPlayer(id);
    case Tama0_0:
    case Tama0_1:
    case Tama0_2:
    case Tama0_3:
    case Tama1_0:
    case Tama1_1:
    case Tama1_2:
    case Tama1_3:
    case Tama2_0:
    case Tama2_1:
    case Laser:
    case TamaMissile:
    case BlackHole: return PaintEnemyShot(id);
    case Explosion1:
    case Explosion2:
    case Explosion3:
    case Explosion4:
    case Explosion5:
    case Explosion6:
    case JikiTamaHit:
    case Item:
    case Cursor:
    case CursorSelect: return PaintEffect(id);
    case Teki1_1:
    case Teki1_2:
    case Teki2:
    case Teki3_1:
    case Teki3_2:
    case Teki4:
    case Teki5:
    case Teki6_1:
    case Teki6_2:
    case Teki7_1:
    case Teki7_2: return PaintEnemy(id);
    case ChuBoss1_1:
    case ChuBoss1_2:
    case ChuBoss2:
    case ChuBoss3_1:
    case ChuBoss3_2:
    case ChuBoss4_1:
    case ChuBoss4_2:
    case ChuBoss5_1:
    case ChuBoss5_2: return PaintMidBoss(id);
    case Boss1:
    case Boss2:
    case Boss3:
    case Boss4:
    case Boss4Option: return PaintBoss(id);
    default: break;
    }
    // Both ranges count on the table keeping these ids together: a picture inserted between the
    // two ends goes to this painter without a case of its own.
    if (id >= JikiTama0 && id <= JikiTamaMissile) return PaintPlayerShot(id);
    if (id >= ExplosionDim1 && id <= ExplosionDim6) return PaintEffect(id);
    // There is no error for an unknown id. A new picture that is not text needs a case above, or
    // it ends up here.
    return PaintText(id);
}

}  // namespace gen
