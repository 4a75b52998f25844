// Feeds arbitrary bytes to the layout-setup (.SWL) reader, in memory, and puts
// what it accepts into the label geometry as a load does. A read either fails
// with a short reason or gives the values of its format, each empty or a number.

#include "FuzzMemory.h"
#include "model/Decimal.h"
#include "model/FaceSizes.h"
#include "model/LabelGeometry.h"
#include "model/LayoutSetupFile.h"

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

using G = LabelGeometry;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QString error;
    const auto setup = ParseLayoutSetup(bytes, QStringLiteral("fuzz.swl"), &error);
    if (!setup) {
        check(!error.isEmpty() && error.size() < 400);
        return 0;
    }
    check(setup->values.size() == (setup->current ? int(G::FieldCount) : 6));
    LabelGeometry geometry;
    G::Texts texts = geometry.texts();
    for (qsizetype i = 0; i < setup->values.size(); ++i) {
        const QString &v = setup->values.at(i);
        double number = 0;
        check(v.isEmpty() || ReadNumber(v, number));
        QString other;
        check(ConvertUnitText(v, !setup->unitIsMm, other));
        texts[i] = v;
    }
    geometry.assign(setup->current ? setup->unitIsMm : geometry.unitIsMm(), texts);
    QString problem;
    if (!ApplyLayoutSizes(nullptr, geometry, &problem))
        check(!problem.isEmpty() && problem.size() < 400);
    return 0;
}
