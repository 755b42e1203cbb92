// Feeds one input to the reader of the version service's reply, and uses the
// same bytes as what a user types into the viewer's notes filter. The reader
// either gives versions with real dates or raises the program's Exception;
// the filter always parses and always finds the text it was made from.
#include "db/Exception.h"
#include "db/FilterExpression.h"
#include "framework/VersionLog.h"

#include <cstdint>

namespace {

void check(bool condition) {
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));

    try {
        const QVector<TVersaoAplic> versoes = VersionLog::LerResposta(bytes);
        for (const TVersaoAplic& v : versoes)
            check(v.data.isValid());
        const QVector<TVersaoAplic> suporte = VersionLog::Visiveis(versoes, VersionLog::kUsuarioSuporte, {});
        check(suporte.size() == versoes.size());
        check(VersionLog::Visiveis(versoes, QStringLiteral("ANA"), QStringLiteral("X")).size() <=
              versoes.size());
    } catch (const Exception&) {
    }

    const QString typed = QString::fromUtf8(bytes).toUpper();
    const QString filter = VersionLog::FiltroDescricao(typed);
    if (filter.isEmpty()) {
        check(typed.trimmed().isEmpty());
        return 0;
    }
    TFilterExpression expression = TFilterExpression::Parse(filter); // raises (and fails) if quoting broke
    expression.Bind([](const QString& name) -> std::optional<TFilterExpression::TFieldInfo> {
        if (name.compare(QLatin1String("DESCRICAO"), Qt::CaseInsensitive) != 0)
            return std::nullopt;
        return TFilterExpression::TFieldInfo{0, TFieldType::ftMemo};
    });
    check(expression.Matches(TRow{typed}, Qt::CaseSensitive));
    check(expression.Matches(TRow{QStringLiteral("<p>") + typed + QStringLiteral("</p>")},
                             Qt::CaseInsensitive));
    return 0;
}
