#pragma once

#include "db/Exception.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <vector>

class TSQLConnection;
class TSQLQuery;

// A posting request the module refuses; the message names what is missing.
class ELancProducaoEstoqueException : public Exception {
public:
    using Exception::Exception;
};

// What a posting is about. The values are those the ERP stores; 7 is not a
// kind, and any value outside the list is refused.
enum class TTipoLancProducaoEstoque : quint8 {
    tlpCaixaUnitaria = 0,
    tlpCaixaColetiva = 1,
    tlpProgFicha = 2,
    tlpProgFichaSubficha = 3,
    tlpPedidoItem = 4,
    tlpPedidoItemQtde = 5,
    tlpAvulso = 6,
    tlpMovimentoInterno = 8,
};

// One posting request, copied into the posting.
struct TRegEntradaEstoqueProd {
    int Filial = 0; // default branch
    QString Usuario;
    QString Documento; // empty: "PRODES"
    QDateTime DataLanc;
    TTipoLancProducaoEstoque TipoLancProducaoEstoque = TTipoLancProducaoEstoque::tlpCaixaUnitaria;
    QString RegSpedK280MesAno;
    QString RegSpedK280;
    QString UsaFilialFicha; // "S": FilialFicha is the branch
    int FilialFicha = 0;
    QString Programacao;
    QString Ficha;
    QString Subficha;
    qint64 CodigoCxColet = 0; // box codes are as wide as the barcodes that carry them
    qint64 CodigoCxUnit = 0;
    QString Pedido;
    QString ItemPed;
    int IdMovEstInterno = 0;
    QString Produto; // product, standardisation and size of a loose line
    QString Padronizacao;
    QString Tamanho;
    double Quantidade = 0;
};

// Posts finished production into the production stock: per order-item size
// still lacking pairs, one entry document line (ENTRADAMP) and one production
// stock record (PRODUCAO_ESTOQUE), creating the stock item when it is new.
//
// A posting joins the connection's transaction when one is open (and then
// neither commits nor rolls back); otherwise it runs in its own, identifier
// 1, read committed, rolled back when anything fails.
class TdmEstoqueProducao : public QObject {
    Q_OBJECT
public:
    explicit TdmEstoqueProducao(QObject* owner);

    // The connection every statement of the module runs on.
    void SetConnection(TSQLConnection* connection);
    // One posting. Bad requests raise ELancProducaoEstoqueException before
    // anything is written; database failures raise EDatabaseError.
    void LancarEntrada(TRegEntradaEstoqueProd reg);

private:
    struct TConfiguracao {
        bool AtuCodCxColet = true;
        bool AtuCodCxUnit = true;
        bool AtuFilialProg = false;
    };
    // One size of an order item; QtdeNovoLanc is what this posting adds.
    struct TLinha {
        QString Pedido, Item, Prod, Padron, Prog, Ficha, Tam;
        double QtPed = 0;
        double QtdeJaLancada = 0;
        int FilialPedVenda = 0;
        int FilialProgramacao = 0;
        double QtdeNovoLanc = 0;

        // What the size still lacks before this posting.
        double Restante() const { return QtPed - QtdeJaLancada; }
    };
    using TLinhas = std::vector<TLinha>;
    // Key of a line's entry document, shared by its production stock record.
    struct TChaveDocumento {
        int Filial = 0;
        int Fornec = -1;
        QString Docto;
        QString Serie;
        qint64 Item = 0;
        int Ordem = 1;
    };

    TSQLConnection& connection() const;

    QString lerParametro(const QString& param);
    TConfiguracao lerConfiguracao();
    bool validarPedido(TRegEntradaEstoqueProd& reg, const TConfiguracao& cfg) const;

    TLinhas linhasDoLancamento(const TRegEntradaEstoqueProd& reg);
    static TLinhas comTodoORestante(TLinhas linhas);
    TLinhas linhasDoItem(const QString& pedido, const QString& item, const QString* tamanho = nullptr);
    TLinhas linhasDaFicha(const QString& prog, const QString& ficha);
    TLinhas abrirLinhas();
    TLinhas linhasCaixaUnitaria(qint64 codigo);
    TLinhas linhasCaixaColetiva(qint64 codigo);
    TLinhas linhasSubficha(const TRegEntradaEstoqueProd& reg);
    static TLinhas linhaAvulsa(const TRegEntradaEstoqueProd& reg);

    void gravarLinha(const TRegEntradaEstoqueProd& reg, const TConfiguracao& cfg, const TLinha& linha);
    static TChaveDocumento chaveDocumento(const TRegEntradaEstoqueProd& reg, const TConfiguracao& cfg,
                                          const TLinha& linha, qint64 id);
    qint64 itemEstoque(const TLinha& linha, int filial);
    qint64 buscarItemEstoque(const QString& codigo);
    QString descricaoItemEstoque(const TLinha& linha, const QString& codigo, int filial);
    void inserirEntrada(const TRegEntradaEstoqueProd& reg, const TLinha& linha, const TChaveDocumento& chave,
                        qint64 itemEstoque);
    void inserirProducaoEstoque(const TRegEntradaEstoqueProd& reg, const TLinha& linha,
                                const TChaveDocumento& chave, qint64 id);

    QPointer<TSQLConnection> m_connection;
    TSQLQuery* m_sqlParam;
    TSQLQuery* m_sqlLinhas;
    TSQLQuery* m_sqlCxUnit;
    TSQLQuery* m_sqlCxColet;
    TSQLQuery* m_sqlSubProd;
    TSQLQuery* m_sqlItemEstoque;
    TSQLQuery* m_sqlDescItemEstoque;
    TSQLQuery* m_sqlInsItemEstoque;
    TSQLQuery* m_sqlInsEntrada;
    TSQLQuery* m_sqlInsProducaoEstoque;
};
