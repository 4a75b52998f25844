#include "document/DesignControls.h"

#include "document/FaceWidgets.h"

#include <QAbstractSlider>
#include <QCheckBox>
#include <QLineEdit>

namespace project {

QVector<ShownRow> rowsShownBy(const QVector<QWidget *> &controls)
{
    QVector<ShownRow> out;
    for (const DesignRow &row : DesignTable()) {
        for (QWidget *w : controls) {
            if (w && w->objectName() == row.control) {
                out.append({&row, w});
                break;
            }
        }
    }
    return out;
}

StateAssignment valueOf(const DesignRow &row, const LabelDocument &doc)
{
    StateAssignment v;
    v.property = row.property;
    row.get(doc, v);
    return v;
}

void showRow(const ShownRow &r, const LabelDocument &doc) { showValue(r, valueOf(*r.row, doc)); }

void showTogether(const QVector<ShownRow> &rows, const LabelDocument &doc)
{
    QVector<StateAssignment> values;
    values.reserve(rows.size());
    for (const ShownRow &r : rows)
        values.append(valueOf(*r.row, doc));
    for (qsizetype i = 0; i < rows.size(); ++i)
        showValue(rows[i], values[i]);
}

void showValue(const ShownRow &r, const StateAssignment &v)
{
    QWidget *w = r.control;
    switch (r.row->show) {
    case DesignShow::BoxValue:
        if (auto *c = qobject_cast<QCheckBox *>(w))
            showBoxValue(c, BoxValue(v.number));
        break;
    case DesignShow::Text:
        if (auto *t = qobject_cast<QLineEdit *>(w); t && t->text() != v.text)
            t->setText(v.text);
        break;
    case DesignShow::SliderValue:
        if (auto *s = qobject_cast<QAbstractSlider *>(w))
            s->setValue(v.number);
        break;
    case DesignShow::ViewColour:
    case DesignShow::WorkColour:
        if (auto *pb = qobject_cast<PictureBox *>(w))
            pb->setBackColor(v.color);
        break;
    case DesignShow::Tag:
        setTag(w, v.text);
        break;
    case DesignShow::SpineFont:
        break;
    }
}

void takeRow(const ShownRow &r, LabelDocument &doc)
{
    if (!r.row->read)
        return;
    StateAssignment v;
    v.property = r.row->property;
    QWidget *w = r.control;
    switch (r.row->show) {
    case DesignShow::BoxValue: {
        auto *c = qobject_cast<QCheckBox *>(w);
        if (!c)
            return;
        v.number = boxValue(c);
        break;
    }
    case DesignShow::Text: {
        auto *t = qobject_cast<QLineEdit *>(w);
        if (!t)
            return;
        v.text = t->text();
        break;
    }
    case DesignShow::SliderValue: {
        auto *s = qobject_cast<QAbstractSlider *>(w);
        if (!s)
            return;
        v.number = s->value();
        break;
    }
    case DesignShow::ViewColour:
    case DesignShow::WorkColour: {
        auto *pb = qobject_cast<PictureBox *>(w);
        if (!pb)
            return;
        v.color = pb->BackColor();
        break;
    }
    case DesignShow::Tag:
        v.text = tagOf(w);
        break;
    case DesignShow::SpineFont:
        return;
    }
    r.row->set(doc, v, {});
}

} // namespace project
