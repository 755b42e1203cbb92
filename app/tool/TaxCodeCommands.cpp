// The tax-code table: download the maker's files and import them, as the
// "Atualizar Tabela NCM" button of the "Tabela TIPI - NCM" screen does.

#include "app/tool/Commands.h"
#include "core/Exceptions.h"
#include "core/Sistema.h"
#include "services/taxcodes/DmTabelaTIPI.h"

#include <QEventLoop>

namespace {

void tipiUpdate(TToolOutput& output, const QStringList& arguments) {
    // No options are declared, so any word starting with "--" is a usage error.
    const TToolArguments args(arguments, {});
    if (args.Required(0, "the action") != QLatin1String("update") || args.Positional().size() != 1)
        throw TToolArguments::Error(QStringLiteral("tipi takes one action: update"));
    GetSistema().Iniciar();
    TdmTabelaTIPI dm;
    TResumoAtualizacao resumo;
    QEventLoop espera;
    // The slot keeps a copy of the summary and quits the local loop. It is connected before
    // AtualizarTabelaNCM so a completion signalled during that call is not missed.
    QObject::connect(&dm, &TdmTabelaTIPI::AtualizacaoConcluida, &espera, [&](const TResumoAtualizacao& r) {
        resumo = r;
        espera.quit();
    });
    dm.AtualizarTabelaNCM(nullptr);
    // Waits only while still updating. If the update already finished inside the call, the loop
    // would have nothing left to quit it.
    if (dm.Atualizando())
        espera.exec();
    for (const TResultadoDownload& d : resumo.downloads) {
        TJsonObject linha;
        // A file counts as ok when it was downloaded or skipped; error is JSON null when there is
        // no message.
        linha.text("file", d.arquivo).boolean("ok", d.baixado || d.ignorado);
        if (d.erro.isEmpty())
            linha.null("error");
        else
            linha.text("error", d.erro);
        output.Line(linha);
    }
    // The per-file lines are written before a failure is thrown, so they still show which
    // downloads worked.
    if (!resumo.erro.isEmpty())
        throw ESistemaError(resumo.erro);
    output.Line(TJsonObject()
                    .number("codes_inserted", resumo.codigosInseridos)
                    .number("units_updated", resumo.unidadesAtualizadas));
}

} // namespace

QVector<TToolCommand> TaxCodeCommands() {
    return {{"tipi", "update", "downloads the tax-code table's files and imports the code list and the units",
             &tipiUpdate}};
}
