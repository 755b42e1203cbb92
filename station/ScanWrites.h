#pragma once

#include <QObject>

class IScanContext;
class TChangeLogWriter;
class TClientDataSet;
class TDataSetProvider;
class TGlobalChangeLog;
class TSQLQuery;

// What the scan writes for an accepted box, and the reads those writes
// depend on: the box's booking on the station's production sector (checked
// by the production validation first, logged as the screens log), the box
// itself, the order item and its unit boxes, and the change log of the
// item's situation. The scan engine calls them in their order; a stock path
// changes the item's situation through them. Nothing else of the scan
// writes.
//
// Each statement commits on its own as it runs. The open box, the settings,
// the acceptance stamps and the station user come from the scan context; a
// refused booking and a finished order are shown there.
class TScanWrites : public QObject {
    Q_OBJECT
public:
    TScanWrites(IScanContext& scan, QObject* parent = nullptr);
    ~TScanWrites() override;

    // The sector list, read once at start-up: a new booking records its
    // sector's operation type.
    void CarregarSetores();

    // Books the open box's ticket, or its sub-ticket for a 10-digit label,
    // on the station's sector. False when it may not be booked (no
    // programming or ticket, or refused by the production validation): the
    // operator has been told and the scan ends.
    bool AtualizarProducaoSetor();
    // Marks the open box updated, by the station user on its conveyor.
    void AtualizarCaixa();
    // Announces an order without items left to release, when the station
    // says so (or the company always does).
    void ConcluirPedido();
    // Releases the open box's order item once no box of it is pending, and
    // logs the release.
    void LiberarItemPedido();
    // Writes off the unit boxes of the open box's order item once no
    // collective box of it is pending.
    void BaixarCaixasUnitarias();
    // Changes the situation of the open box's order item ("E" entry: "E"
    // with DTESTOQUE_IT; anything else: "L" with DTLIBERA_IT) and logs the
    // change with the situation it had before.
    void AlterarSituacaoItem(const QString& tipo, const QString& situacaoAnterior);
    // Whether the order item still has collective boxes not yet updated.
    bool ItemPossuiCaixasPendentes(const QString& pedido, const QString& item);

private:
    void gravarProducaoSetor(qint64 codigoCaixa, qint64 talao, const QString& prog, const QString& ficha,
                             const QString& subficha, const QString& tipo);
    QString tipoOperacaoSetor(const QString& setor) const;
    TGlobalChangeLog& dmGlobal();
    void gravarLogItem(const QString& vrAnt, const QString& vrAtu);

    IScanContext& m_scan;
    TClientDataSet* cdsSetor;
    TSQLQuery* sqlAtuCod;
    TSQLQuery* sqlItensNaoConcluidos;
    TSQLQuery* sqlCaixasPendentesItem;
    TSQLQuery* sqlLiberaItem;
    TSQLQuery* sqlSituacaoItem;
    TSQLQuery* sqlBaixaCaixasUnit;
    TSQLQuery* sqlProducaoSetor;
    TDataSetProvider* dspProducaoSetor;
    TClientDataSet* cdsProducaoSetor;
    TChangeLogWriter* m_log;
    TGlobalChangeLog* m_dmGlobal = nullptr; // made on the first production-sector booking
};
