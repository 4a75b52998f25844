#include "document/Renderer.h"

#include <QVector>

#include <memory>

void ComposeFace(const LabelDocument &d, PictureBox &ViewPic, PictureBox &WorkPic, FacePicture &record, Face face,
                 int MaskMode)
{
    FaceScene scene = SceneOfFace(d, record.image(), face, MaskMode);
    // The full-size work picture is drawn only when somebody reads it (an
    // export); it keeps its own copy of the texts as they are now.
    DrawSurface &w = WorkPic.surface();
    w.Cls();
    {
        FaceScene deferred = scene;
        auto texts = std::make_shared<const QVector<TextItem>>(d.texts(face));
        deferred.texts = scene.texts ? texts.get() : nullptr;
        w.setDeferredPaint([deferred, texts](QImage &img) { PaintScene(img, deferred); });
    }

    DrawSurface &v = ViewPic.surface();
    v.Cls();
    // The view draws the picture from its display copy; the full picture is
    // not read here.
    FaceScene onScreen = scene;
    onScreen.preview = DisplayCopyFor(record, v.image().size(), scene);
    RenderSceneInto(v, onScreen);
    v.flush();
    ViewPic.update();
}
