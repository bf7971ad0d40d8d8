#include "games/shell/myTransparentModule.h"

#include "platform/raster/BitBlt.h"
#include "platform/raster/MonoBitmap.h"
#include "platform/raster/TransparentBlt.h"

using platform::bit_blt;
using platform::MonoBitmap;
using platform::Raster;
using platform::RasterOp;

namespace myTransparentModule {

void TransparentBltNew(Raster& dest, Raster const& srcBmpo, int16_t destX, int16_t destY, platform::Color TransColor)
{
    platform::transparent_blt(dest, destX, destY, srcBmpo.width(), srcBmpo.height(), srcBmpo, 0, 0, TransColor);
}

void TransparentBltNew(Raster& dest, platform::RasterView srcBmpo, int16_t destX, int16_t destY, platform::Color TransColor)
{
    platform::transparent_blt(dest, destX, destY, srcBmpo.width, srcBmpo.height, srcBmpo, 0, 0, TransColor);
}

void TransparentBltNewMasked(BlitTarget dest, Raster& srcBmpo, int16_t destX, int16_t destY, platform::Color TransColor)
{
    // 1. Work in pixels for the duration of the call.
    ScaleMode const saved_scale_mode = dest.scale_mode;
    dest.scale_mode = ScaleMode::Pixel;

    // 2.-3. The sprite's size; the save copy and result are colour pictures,
    // the mask and inverse mask monochrome, all w x h.
    int const w = srcBmpo.width();
    int const h = srcBmpo.height();
    Raster& source = srcBmpo;
    Raster save(w, h);
    MonoBitmap mask(w, h);
    MonoBitmap inverse_mask(w, h);
    Raster result(w, h);

    // 4. Keep the sprite's own picture.
    bit_blt(save, 0, 0, w, h, source, 0, 0, RasterOp::SRCCOPY);
    // 5. Key-colour pixels become 1 in the mask, all others 0.
    bit_blt(mask, 0, 0, w, h, source, 0, 0, RasterOp::SRCCOPY, TransColor);
    // 6. The inverse mask.
    bit_blt(inverse_mask, 0, 0, w, h, mask, 0, 0, RasterOp::NOTSRCCOPY);
    // 7. The background under the sprite.
    bit_blt(result, 0, 0, w, h, dest.raster, destX, destY, RasterOp::SRCCOPY);
    // 8. Opaque sprite pixels become black in the background copy.
    bit_blt(result, 0, 0, w, h, mask, 0, 0, RasterOp::SRCAND);
    // 9. Key-colour pixels of the sprite become black.
    bit_blt(source, 0, 0, w, h, inverse_mask, 0, 0, RasterOp::SRCAND);
    // 10. Sprite over background.
    bit_blt(result, 0, 0, w, h, source, 0, 0, RasterOp::SRCPAINT);
    // 11. Onto the target.
    bit_blt(dest.raster, destX, destY, w, h, result, 0, 0, RasterOp::SRCCOPY);
    // 12. The sprite's picture as it was.
    bit_blt(source, 0, 0, w, h, save, 0, 0, RasterOp::SRCCOPY);

    // 13. The pictures go with their scope; the scale mode comes back.
    dest.scale_mode = saved_scale_mode;
}

}
