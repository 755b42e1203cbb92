#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>

class TSQLConnection;
class TSQLQuery;

// What a booking on a production sector is about.
struct TDadosValidacao {
    TDadosValidacao(QString produto, QString setor, QString prog, QString ficha, QString subFicha,
                    QString setoresObrigatorios, QString tipoAtualizacao, qint64 codCxColet,
                    TSQLConnection* conexao);

    QString Produto;
    QString SubFicha; // "0000": the whole ticket
    QString Setor;    // the sector being booked
    QString Ficha;
    QString Prog;
    QString SetoresObrigatorios; // comma list of sectors that must be booked before
    // "F" whole ticket, "T" box label with its sub-ticket, "S" sub-production;
    // any other letter gets the common checks only.
    QString TipoAtualizacao;
    qint64 CodCxColet = 0;
    TSQLConnection* Conexao = nullptr;
};

struct TRetorno {
    bool Aceito = true;
    QString Mensagem; // why not, for the operator; empty when accepted
};

// Decides whether a ticket may be booked on a sector: the sectors required
// before it, whether the product passes the sector at all, the ticket,
// sub-ticket or box, and earlier bookings on the sector or its group. It
// only reads. Made for one validation and freed after it.
class TdmProducaoValidacao : public QObject {
    Q_OBJECT
public:
    TdmProducaoValidacao(QObject* owner, TDadosValidacao dados);

    // The first refusal, or accepted. Database errors are raised.
    TRetorno Validar();

private:
    struct TSetor {
        QString agrupamento;     // SETOR_AGRUP_SE
        QString tipoAtualizacao; // TIPO_ATU_PRODUCAO_SETOR_SE
    };

    TRetorno setoresObrigatorios();
    TRetorno produtoNoSetor();
    TRetorno ficha();
    TRetorno fichaPorTipo();
    TRetorno caixa();
    TRetorno agrupamento();

    bool setorBaixado(const QString& setor);
    bool produtoPassa(const QString& setor);
    const QStringList& setoresDoProduto();
    void carregarSetores();
    bool existe(TSQLQuery& query);
    int contar(TSQLQuery& query);

    TDadosValidacao m_dados;
    QHash<QString, TSetor> m_setores;
    QStringList m_setoresDoProduto;
    bool m_setoresDoProdutoLidos = false;

    TSQLQuery* sqlSetores;
    TSQLQuery* sqlMembrosGrupo;
    TSQLQuery* sqlSetoresProdutoFiltro;
    TSQLQuery* sqlSetoresProduto;
    TSQLQuery* sqlFicha;
    TSQLQuery* sqlFichaPrincipalBaixada;
    TSQLQuery* sqlSubfichasBaixadas;
    TSQLQuery* sqlSubficha;
    TSQLQuery* sqlCaixa;
    TSQLQuery* sqlSubfichaSetor;
    TSQLQuery* sqlFichaSetores;
    TSQLQuery* sqlSetoresAgrupamento;
    TSQLQuery* sqlSetorBaixado;
};
