/*
 * Answers the report manager's dialogs from values a test sets beforehand. Escolher records each
 * list it is shown and hands out the queued codes. The save option and the description come from
 * fields. Preview and design run the test's callbacks and do nothing when those are unset.
 */
#pragma once

#include "services/reports/DmFastReport.h"

#include <QStringList>
#include <functional>

// The manager's dialogs answered in code.
class TUiRoteiro : public TRelatorioUi {
public:
    QVector<int> escolhas; // codes chosen in turn; 0 when they run out
    QVector<QStringList> listasVistas;
    std::function<void(TdmFastReport&, TRelatorioGerado&)> aoVisualizar;
    std::function<void(TdmFastReport&)> aoProjetar;
    int opcaoSalvar = 0;
    std::optional<QString> descricao;
    QStringList descricoesExistentes;

    int Escolher(TdmFastReport&, QVector<TRelatorioListado>& lista) override {
        QStringList vista;
        for (const TRelatorioListado& r : lista)
            vista << QStringLiteral("%1 %2 %3").arg(r.codigo).arg(r.descricao).arg(r.padrao);
        listasVistas << vista;
        // Codes are consumed front to back; once the queue is empty every further choice is 0.
        return escolhas.isEmpty() ? 0 : escolhas.takeFirst();
    }
    void Visualizar(TdmFastReport& dm, TRelatorioGerado& relatorio) override {
        if (aoVisualizar)
            aoVisualizar(dm, relatorio);
    }
    void Projetar(TdmFastReport& dm) override {
        if (aoProjetar)
            aoProjetar(dm);
    }
    int EscolherSalvar() override { return opcaoSalvar; }
    std::optional<QString> Descrever(const QString&, const QStringList& existentes) override {
        descricoesExistentes = existentes;
        return descricao;
    }
};
