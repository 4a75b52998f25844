#include "document/Renderer.h"

#include <cmath>

namespace {
std::function<int()> &edgeSource()
{
    static std::function<int()> f;
    return f;
}

QString withoutTrailingBlanks(const QString &s)
{
    int n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    return s.left(n);
}

void applyItemFont(DrawSurface &s, const TextItem &item)
{
    s.setFontFromItem(item);
    s.ForeColor = item.ForeColor;
}

void drawShadowAndText(DrawSurface &s, const TextItem &item, const QString &t)
{
    const double x = s.CurrentX, y = s.CurrentY;
    if (item.ShadowOn == VbTrue) {
        const double d = item.ShadowDist;
        switch (item.ShadowDir) {
        case 0: s.CurrentX = x - d; s.CurrentY = y + d; break;
        case 1: s.CurrentX = x - d; s.CurrentY = y - d; break;
        case 2: s.CurrentX = x + d; s.CurrentY = y - d; break;
        case 3: s.CurrentX = x + d; s.CurrentY = y + d; break;
        default: break;
        }
        s.ForeColor = item.ShadowColor;
        DrawTextObject(s, t);
        s.CurrentX = x;
        s.CurrentY = y;
    }
    s.ForeColor = item.ForeColor;
    DrawTextObject(s, t);
}
} // namespace

void SetEnableEdgeSource(std::function<int()> f) { edgeSource() = std::move(f); }

void DrawTextObject(DrawSurface &s, const QString &t)
{
    LabelDocument &d = Doc();
    d.LineText.clear();
    d.LineStartX = std::int32_t(std::nearbyint(s.CurrentX));
    const int n = t.size();
    for (int i = 0; i < n; ++i) {
        const QChar ch = t.at(i);
        if (ch == QLatin1Char('\n')) {
            d.LineY = std::int32_t(std::nearbyint(s.CurrentY));
            s.CurrentY = d.LineY + s.TextHeight(d.LineText);
        } else if (ch == QLatin1Char('\r')) {
            s.CurrentX = d.LineStartX;
            d.LineText.clear();
        } else {
            // A surrogate pair is one character on the page.
            QString glyph(ch);
            if (ch.isHighSurrogate() && i + 1 < n && t.at(i + 1).isLowSurrogate())
                glyph += t.at(++i);
            s.Print(glyph);
            d.LineY = std::int32_t(std::nearbyint(s.CurrentY));
            d.LineText += glyph;
        }
    }
}

void DrawTextItem(DrawSurface &s, const TextItem &item)
{
    s.CurrentX = item.X1;
    s.CurrentY = item.Y1;
    applyItemFont(s, item);
    drawShadowAndText(s, item, withoutTrailingBlanks(item.Text.raw()));
}

void PlaceSelectionFrame(SelectionShape &SelFrame, QVector<TextItem> &Items, int Face)
{
    const LabelDocument &d = Doc();
    const int s = d.SelText[Face];
    if (s < 0 || s >= Items.size())
        return;
    const TextItem &it = Items[s];
    const float left = it.X1 / d.ScaleX[Face];
    const float top = it.Y1 / d.ScaleY[Face];
    SelFrame.Move(left, top, it.X2 - left, it.Y2 - top);
    SelFrame.show();
}

void DrawFace(PictureBox &ViewPic, PictureBox &WorkPic, ImageControl &SourceImg, SelectionShape &SelFrame,
              QVector<TextItem> &Items, int Face, VbBool FlipV, VbBool FlipH, int MaskMode)
{
    LabelDocument &d = Doc();
    DrawSurface &w = WorkPic.surface();
    const std::uint32_t rop = MaskMode == 1 ? RopPaint : RopCopy;

    const double Width = w.Width(), Height = w.Height();
    const double X0 = FlipH == VbTrue ? Width : 0.0;
    const double W = FlipH == VbTrue ? -Width : Width;
    const double Y0 = FlipV == VbTrue ? Height : 0.0;
    const double H = FlipV == VbTrue ? -Height : Height;
    const double SW = w.ScaleWidth();
    const double p = ScreenTwipsPerPixel;
    const double radius = (SW - 2 * p) / 2;
    const bool pictureUsed = tagOf(&SourceImg) != QLatin1String("no");

    // Background.
    w.Cls();
    if (Face == FaceDisk && !pictureUsed) {
        w.FillColor = d.DiskBackColor;
        w.Circle(SW / 2, SW / 2, radius, d.DiskBackColor);
        w.FillColor = 0xFFFFFF;
    }

    // Picture.
    if (pictureUsed) {
        if (Face == FaceDisk) {
            w.FillColor = 0x000000;
            w.Circle(SW / 2, SW / 2, radius, 0x000000);
            w.FillColor = 0xFFFFFF;
            w.PaintPicture(SourceImg.picture(), X0, Y0, W - 60, H - 60, 0, 0, -1, -1, rop);
        } else {
            w.PaintPicture(SourceImg.picture(), X0, Y0, W - 60, H - 60);
        }
    }

    const auto edgeCircles = [&] {
        const int check5 = edgeSource() ? edgeSource()() : 0;
        if (check5 == 1 && Face == FaceDisk) {
            w.FillStyle = DrawSurface::FillTransparent;
            w.Circle(SW / 2, SW / 2, radius, 0x000000);
            w.Circle(SW / 2, SW / 2, 1000, 0x000000);
            w.FillStyle = DrawSurface::FillSolid;
        }
    };
    const auto copyToView = [&] {
        ViewPic.surface().PaintPicture(w.image(), 0, 0, ViewPic.ScaleWidth(), ViewPic.ScaleHeight());
        ViewPic.surface().flush();
        ViewPic.update();
    };

    if (d.TextCount[Face] <= 0) {
        edgeCircles();
        copyToView();
        SelFrame.hide();
        return;
    }

    ViewPic.unsetCursor();
    d.GrabX[Face] = 0;
    const float sx = d.ScaleX[Face], sy = d.ScaleY[Face];
    const int s = d.SelText[Face];
    if (s >= 0 && s < Items.size()) {
        TextItem &sel = Items[s];
        sel.X1 = SelFrame.Left() * sx;
        sel.Y1 = SelFrame.Top() * sy;
        sel.X2 = SelFrame.Left() + SelFrame.Width();
        sel.Y2 = SelFrame.Top() + SelFrame.Height();
    }

    for (int i = 1; i < Items.size(); ++i) {
        TextItem &it = Items[i];
        const QString t = withoutTrailingBlanks(it.Text.raw());
        w.CurrentX = it.X1;
        w.CurrentY = it.Y1;
        applyItemFont(w, it);
        const float tw = float(w.TextWidth(t));
        const float th = float(w.TextHeight(t));
        it.X2 = (it.X1 + tw) / sx;
        it.Y2 = (it.Y1 + th) / sy;
        if (i == s) {
            SelFrame.setWidth(tw / sx);
            SelFrame.setHeight(th / sy);
            it.X2 = SelFrame.Left() + SelFrame.Width();
            it.Y2 = SelFrame.Top() + SelFrame.Height();
        }
        drawShadowAndText(w, it, t);
    }

    edgeCircles();
    copyToView();
}
