/*
 * Checks whether a production ticket may be booked on a sector, returning a TRetorno that carries
 * the first refusal met. Validar runs three stages and stops at the first refusal. First, the
 * required earlier sectors must already hold bookings of the ticket. Second, the product must pass
 * the sector. Third, the ticket is checked by its update type and against earlier bookings in the
 * sector's group. Every query is created as a child of the object, the product's sector list is
 * read once and cached, and the sector table is reloaded on each ficha call.
 */
#include "station/DmProducaoValidacao.h"

#include "core/TextRoutines.h"
#include "db/IConnectable.h"
#include "db/SQLQuery.h"
#include "db/Statements.h"
#include "station/StationRoutines.h"

namespace {

// Only sectors of the production sequence (SEQPROD_SE 'S') are loaded, so a sector outside it has
// no entry in m_setores and skips the update-type check.
const QString kSetores = QStringLiteral("select COD_SE, NOME_SE, SETORANT_SE, RETORNO_EXTERNO_SE, \n"
                                        "ORDEM_SE, SETOR_AGRUP_SE, SETOR_SAIDA_EXTERNO_SE,\n"
                                        "TIPO_ATU_PRODUCAO_SETOR_SE, TIPO_OPERACAO_SE\n"
                                        "from SETOR\n"
                                        "where SEQPROD_SE='S'\n"
                                        "order by ORDEM_SE");
// Sectors whose group is the given code; an empty result means the code is a plain sector, not a
// group.
const QString kMembrosGrupo =
    QStringLiteral("SELECT cod_se FROM SETOR S WHERE S.setor_agrup_se = :SETOR_AGRUP");
// Same text as kSetoresProduto under another parameter name; this one only narrows the required
// sectors and is read on every call, not cached.
const QString kSetoresProdutoFiltro =
    QStringLiteral("SELECT PS.CODIGO_SETOR_PS FROM PRODUTO_SETOR PS\n"
                   "INNER JOIN SETOR SE ON SE.COD_SE = PS.CODIGO_SETOR_PS\n"
                   "WHERE PS.CODIGO_PRODUTO_PS = :PRODUTO AND SE.SEQPROD_SE = 'S'");
const QString kSetoresProduto = QStringLiteral("SELECT PS.CODIGO_SETOR_PS FROM PRODUTO_SETOR PS\n"
                                               "INNER JOIN SETOR SE ON SE.COD_SE = PS.CODIGO_SETOR_PS\n"
                                               "WHERE PS.CODIGO_PRODUTO_PS = :PROD AND SE.SEQPROD_SE = 'S'");
// Used only to learn whether the ticket exists in PRODUCAO.
const QString kProducao = QStringLiteral("select PROG_PR, FICHA_PR, QTDE_PR\n"
                                         "from PRODUCAO\n"
                                         "where PROG_PR=:PROG\n"
                                         "and FICHA_PR=:FICHA");
// count(*) always yields one row, so contar reads NumReg without checking for end of data; '0000'
// marks a booking of the whole ticket.
const QString kFichaPrincipalBaixada =
    QStringLiteral("select count(*) as NumReg from producao_setor ps where ps.prog_ps = :prog\n"
                   "and ps.ficha_ps = :ficha and ps.setor_ps = :setor and ps.subficha_ps = '0000'");
// Counts bookings of single sub-tickets on the sector, which a whole-ticket ("F") update must not
// find.
const QString kSubfichasBaixadas =
    QStringLiteral("select count(*) as NumReg from producao_setor ps where ps.prog_ps = :prog\n"
                   "and ps.ficha_ps = :ficha and ps.setor_ps = :setor and ps.subficha_ps <> '0000'");
// The grouping yields one row when the sub-ticket has SUBPROD rows and none otherwise; only that
// existence is used.
const QString kSubprod = QStringLiteral("select PROG_PR, FICHA_PR, SUBFICHA_PR, sum(QTDE_PR) as QTDE\n"
                                        "from SUBPROD\n"
                                        "where PROG_PR=:PROG\n"
                                        "and FICHA_PR=:FICHA\n"
                                        "and SUBFICHA_PR=:SUBFICHA\n"
                                        "group by PROG_PR, FICHA_PR, SUBFICHA_PR");
// The inner join gives a row only when the box's order item exists in ITENSPV; the description
// columns are not read by this module.
const QString kCaixa = QStringLiteral(
    "select CX.PEDIDO_CX, CX.ITEMPED_CX, IT.PROG_IT, IT.FICHA_IT, CX.TALAO_CX, QTDEPAR_CX, IT.PROD_IT, "
    "IT.PADRON_IT,\n"
    "       CX.DATA_CANC_CX,\n"
    "       (select DESC_PR\n"
    "        from PRODUTO PR\n"
    "        where PR.COD_PR = IT.PROD_IT) as DESC_PROD,\n"
    "       (select PA.DESC_PP\n"
    "        from PADRONIZ_PRODUTO PA\n"
    "        where PA.PROD_PP = IT.PROD_IT and\n"
    "              PA.PADRONIZ_PP = IT.PADRON_IT) as DESC_PAD\n"
    "from CODCXCOLET CX\n"
    "inner join ITENSPV IT on IT.PEDIDO_IT = CX.PEDIDO_CX and IT.ITEM_IT = CX.ITEMPED_CX\n"
    "where CODIGO_CX = :COD   ");
// The sub-ticket's rows on the sector: booked as the whole sub-ticket, or
// by a box or a sub-production.
const QString kSubfichaSetor =
    QStringLiteral("select * from PRODUCAO_SETOR p where p.PROG_PS = :PROG\n"
                   "and p.FICHA_PS = :FICHA and p.SUBFICHA_PS = :SUBFICHA and p.SETOR_PS = :SETOR\n");
// The sub-ticket itself: zero and null both count as no sub-production, no box and no raw-material
// sub-production.
const QString kSubfichaPrincipalSetor =
    kSubfichaSetor + QStringLiteral("and ((p.ID_SUBPROD_PS = 0) or (p.ID_SUBPROD_PS is null)) and "
                                    "((p.CODCXCOLET_PS = 0) or (p.CODCXCOLET_PS is null)) and "
                                    "((p.SUBPROD_MPRIMA_ID_PS = 0) or (p.SUBPROD_MPRIMA_ID_PS is null))");
// Only this text has CODCXCOLET, which is why caixa looks the parameter up before binding it.
const QString kCaixaOuSubprodSetor =
    kSubfichaSetor + QStringLiteral("and ((p.CODCXCOLET_PS = :CODCXCOLET) or (p.ID_SUBPROD_PS > 0) or "
                                    "(p.SUBPROD_MPRIMA_ID_PS > 0))");
// The ticket's bookings, of one sub-ticket with kPorSubficha after it.
const QString kFichaSetores = QStringLiteral("select PS.*, SE.SETOR_AGRUP_SE as SETOR_AGRUP\n"
                                             "from PRODUCAO_SETOR PS\n"
                                             "left join SETOR SE on SE.COD_SE = PS.SETOR_PS\n"
                                             "where PROG_PS=:PROG\n"
                                             "and FICHA_PS=:FICHA");
const QString kPorSubficha = QStringLiteral("\nand SUBFICHA_PS=:SUBFICHA");
// Same text as kMembrosGrupo under another parameter name, used by agrupamento with the requested
// sector as the group.
const QString kSetoresAgrupamento = QStringLiteral("SELECT COD_SE\n"
                                                   "FROM SETOR S\n"
                                                   "WHERE S.SETOR_AGRUP_SE = :SETOR");

const QString kProg = QStringLiteral("PROG");
const QString kFicha = QStringLiteral("FICHA");
const QString kSubficha = QStringLiteral("SUBFICHA");
const QString kSetor = QStringLiteral("SETOR");
// Sub-ticket code that stands for the whole ticket, both in bookings and in the request.
const QString kFichaInteira = QStringLiteral("0000");

// Every check accepts by returning {} and refuses through this, with the message that Validar
// hands back.
TRetorno recusa(const QString& mensagem) {
    return {false, mensagem};
}

// Quotes a code inside a refusal message, so 123 reads as "123".
QString aspas(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

TDadosValidacao::TDadosValidacao(QString produto, QString setor, QString prog, QString ficha,
                                 QString subFicha, QString setoresObrigatorios, QString tipoAtualizacao,
                                 qint64 codCxColet, TSQLConnection* conexao)
    : Produto(std::move(produto))
    , SubFicha(std::move(subFicha))
    , Setor(std::move(setor))
    , Ficha(std::move(ficha))
    , Prog(std::move(prog))
    , SetoresObrigatorios(std::move(setoresObrigatorios))
    , TipoAtualizacao(std::move(tipoAtualizacao))
    , CodCxColet(codCxColet)
    , Conexao(conexao) {}

// The three queries built without SQL get it just before use: sqlSubfichaSetor and sqlFichaSetores
// pick one of two texts per call, and sqlSetorBaixado is rebuilt with literal values each time.
TdmProducaoValidacao::TdmProducaoValidacao(QObject* owner, TDadosValidacao dados)
    : QObject(owner)
    , m_dados(std::move(dados))
    , sqlSetores(NewQuery(*this, "sqlSetores", kSetores))
    , sqlMembrosGrupo(NewQuery(*this, "sqlMembrosGrupo", kMembrosGrupo))
    , sqlSetoresProdutoFiltro(NewQuery(*this, "sqlSetoresProdutoFiltro", kSetoresProdutoFiltro))
    , sqlSetoresProduto(NewQuery(*this, "sqlSetoresProduto", kSetoresProduto))
    , sqlFicha(NewQuery(*this, "sqlFicha", kProducao))
    , sqlFichaPrincipalBaixada(NewQuery(*this, "sqlFichaPrincipalBaixada", kFichaPrincipalBaixada))
    , sqlSubfichasBaixadas(NewQuery(*this, "sqlSubfichasBaixadas", kSubfichasBaixadas))
    , sqlSubficha(NewQuery(*this, "sqlSubficha", kSubprod))
    , sqlCaixa(NewQuery(*this, "sqlCaixa", kCaixa))
    , sqlSubfichaSetor(NewQuery(*this, "sqlSubfichaSetor"))
    , sqlFichaSetores(NewQuery(*this, "sqlFichaSetores"))
    , sqlSetoresAgrupamento(NewQuery(*this, "sqlSetoresAgrupamento", kSetoresAgrupamento))
    , sqlSetorBaixado(NewQuery(*this, "sqlSetorBaixado")) {
    setObjectName(QStringLiteral("dmProducaoValidacao"));
    AttachConnection(*this, m_dados.Conexao);
}

// A later stage runs only while the earlier ones accepted, and the first refusal is returned
// unchanged.
TRetorno TdmProducaoValidacao::Validar() {
    TRetorno retorno = setoresObrigatorios();
    if (retorno.Aceito)
        retorno = produtoNoSetor();
    if (retorno.Aceito)
        retorno = ficha();
    return retorno;
}

// ---------------------------------------------------------------- sectors required before

TRetorno TdmProducaoValidacao::setoresObrigatorios() {
    // An empty list of required sectors accepts at once, without reading the product.
    QStringList itens = SepararSetores(m_dados.SetoresObrigatorios);
    if (itens.isEmpty())
        return {};
    sqlSetoresProdutoFiltro->ParamByName(QStringLiteral("PRODUTO")).setAsString(m_dados.Produto);
    const QStringList doProduto = LerCodigos(*sqlSetoresProdutoFiltro);
    // When the product has sector rows, required sectors it does not go through are dropped; with
    // no rows the whole list stays. Example: required 10, 20, 30 and product sectors 10, 30 leave
    // 10 and 30.
    if (!doProduto.isEmpty()) {
        QStringList filtrados;
        for (const QString& item : qAsConst(itens))
            if (doProduto.contains(item))
                filtrados << item;
        itens = filtrados;
    }
    for (const QString& item : qAsConst(itens)) {
        sqlMembrosGrupo->ParamByName(QStringLiteral("SETOR_AGRUP")).setAsString(item);
        // A required code that is a group stands for all its members; a code with no members is
        // checked as a single sector.
        QStringList setores = LerCodigos(*sqlMembrosGrupo);
        if (setores.isEmpty())
            setores << item;
        // Every member of a required group must be through, like every
        // required sector: the first that is not decides.
        for (const QString& setor : qAsConst(setores))
            if (!produtoPassa(setor) || !setorBaixado(setor))
                return recusa(QStringLiteral("Setor anterior ") + setor +
                              QStringLiteral(" não foi baixado!"));
    }
    return {};
}

// A booking on the requested sub-ticket or on the whole ticket ('0000') both count as done for
// this sector.
bool TdmProducaoValidacao::setorBaixado(const QString& setor) {
    sqlSetorBaixado->SQL() = QStringList{
        QStringLiteral("select PROG_PS,FICHA_PS,SUBFICHA_PS,SETOR_PS"),
        QStringLiteral("From Producao_Setor"),
        QStringLiteral("Where PROG_PS =") + QuotedStr(m_dados.Prog),
        QStringLiteral("And FICHA_PS = ") + QuotedStr(m_dados.Ficha),
        QStringLiteral("And ((SUBFICHA_PS = ") + QuotedStr(m_dados.SubFicha) +
            QStringLiteral(") or (SUBFICHA_PS = '0000'))"),
        QStringLiteral("And SETOR_PS =  ") + QuotedStr(setor),
    };
    return existe(*sqlSetorBaixado);
}

// ---------------------------------------------------------------- the product passes the sector

TRetorno TdmProducaoValidacao::produtoNoSetor() {
    if (produtoPassa(m_dados.Setor))
        return {};
    return recusa(QStringLiteral("Produto não atualiza neste setor."));
}

// A product without sector rows passes every sector.
bool TdmProducaoValidacao::produtoPassa(const QString& setor) {
    const QStringList& setores = setoresDoProduto();
    return setores.isEmpty() || setores.contains(setor);
}

// The product's sectors do not change within one validation: read once.
const QStringList& TdmProducaoValidacao::setoresDoProduto() {
    // The flag, not an empty list, marks the read, so a product without sector rows is not queried
    // again.
    if (!m_setoresDoProdutoLidos) {
        sqlSetoresProduto->ParamByName(QStringLiteral("PROD")).setAsString(m_dados.Produto);
        m_setoresDoProduto = LerCodigos(*sqlSetoresProduto);
        m_setoresDoProdutoLidos = true;
    }
    return m_setoresDoProduto;
}

// ---------------------------------------------------------------- ticket checks

TRetorno TdmProducaoValidacao::ficha() {
    // The map is reloaded on every call and then also serves agrupamento.
    carregarSetores();
    const auto setor = m_setores.constFind(m_dados.Setor);
    // Type "N" on the sector accepts any update type; a sector missing from the map is not checked
    // here.
    if (setor != m_setores.constEnd() && setor->tipoAtualizacao != QLatin1String("N") &&
        setor->tipoAtualizacao != m_dados.TipoAtualizacao)
        return recusa(QStringLiteral("Tipo de Atualização Inválida para o Setor."));
    TRetorno retorno = fichaPorTipo();
    if (retorno.Aceito)
        retorno = agrupamento();
    return retorno;
}

void TdmProducaoValidacao::carregarSetores() {
    Reopen(*sqlSetores);
    m_setores.clear();
    for (; !sqlSetores->Eof(); sqlSetores->Next())
        m_setores.insert(sqlSetores->FieldByName(QStringLiteral("COD_SE")).AsString(),
                         {sqlSetores->FieldByName(QStringLiteral("SETOR_AGRUP_SE")).AsString(),
                          sqlSetores->FieldByName(QStringLiteral("TIPO_ATU_PRODUCAO_SETOR_SE")).AsString()});
}

TRetorno TdmProducaoValidacao::fichaPorTipo() {
    const QString& tipo = m_dados.TipoAtualizacao;
    auto bindFichaSetor = [this](TSQLQuery& q) {
        q.ParamByName(kProg).setAsString(m_dados.Prog);
        q.ParamByName(kFicha).setAsString(m_dados.Ficha);
        q.ParamByName(kSetor).setAsString(m_dados.Setor);
    };
    // "F": the whole ticket must exist and no single sub-ticket may be booked on the sector yet.
    if (tipo == QLatin1String("F")) {
        sqlFicha->ParamByName(kProg).setAsString(m_dados.Prog);
        sqlFicha->ParamByName(kFicha).setAsString(m_dados.Ficha);
        if (!existe(*sqlFicha))
            return recusa(QStringLiteral("Prog./Ficha não encontrada."));
        bindFichaSetor(*sqlSubfichasBaixadas);
        if (contar(*sqlSubfichasBaixadas) > 0)
            return recusa(QStringLiteral("Prog./Ficha possui subfichas baixadas."));
        return {};
    }
    // Every other type, unknown ones included, is refused when the whole ticket is already booked
    // on the sector; after that only "T" and "S" have further checks.
    bindFichaSetor(*sqlFichaPrincipalBaixada);
    if (contar(*sqlFichaPrincipalBaixada) > 0)
        return recusa(QStringLiteral("A ficha principal já foi baixada"));
    if (tipo == QLatin1String("T"))
        return caixa();
    if (tipo == QLatin1String("S")) {
        sqlSubficha->ParamByName(kProg).setAsString(m_dados.Prog);
        sqlSubficha->ParamByName(kFicha).setAsString(m_dados.Ficha);
        sqlSubficha->ParamByName(kSubficha).setAsString(m_dados.SubFicha);
        if (!existe(*sqlSubficha))
            return recusa(QStringLiteral("SubFicha não encontrada."));
    }
    return {};
}

TRetorno TdmProducaoValidacao::caixa() {
    sqlCaixa->ParamByName(QStringLiteral("COD")).setAsLargeInt(m_dados.CodCxColet);
    if (!existe(*sqlCaixa))
        return recusa(QStringLiteral("Cód. Cx Colet. ") + aspas(QString::number(m_dados.CodCxColet)) +
                      QStringLiteral(" não localizado."));
    // The ticket number is tested before the order, so a box lacking one is reported as such even
    // when cancelled.
    if (sqlCaixa->FieldByName(QStringLiteral("TALAO_CX")).AsString().trimmed().isEmpty())
        return recusa(QStringLiteral("Talão inválido ou não gerado."));
    // A box whose order is blank is reported as cancelled, with DATA_CANC_CX formatted into the
    // message.
    if (sqlCaixa->FieldByName(QStringLiteral("PEDIDO_CX")).AsString().trimmed().isEmpty())
        return recusa(
            QStringLiteral("Cx Colet. CANCELADA em ") +
            FormatarDataCancelamento(sqlCaixa->FieldByName(QStringLiteral("DATA_CANC_CX")).AsDateTime()) +
            QLatin1Char('.'));

    auto subfichaNoSetor = [&](const QString& sql) {
        sqlSubfichaSetor->SetSQL(sql);
        sqlSubfichaSetor->ParamByName(kProg).setAsString(m_dados.Prog);
        sqlSubfichaSetor->ParamByName(kFicha).setAsString(m_dados.Ficha);
        sqlSubfichaSetor->ParamByName(kSubficha).setAsString(m_dados.SubFicha);
        sqlSubfichaSetor->ParamByName(kSetor).setAsString(m_dados.Setor);
        // Only kCaixaOuSubprodSetor carries CODCXCOLET, so the lookup keeps the other text from
        // being given a parameter it lacks.
        if (sqlSubfichaSetor->Params().FindParam(QStringLiteral("CODCXCOLET")))
            sqlSubfichaSetor->ParamByName(QStringLiteral("CODCXCOLET")).setAsLargeInt(m_dados.CodCxColet);
        return existe(*sqlSubfichaSetor);
    };
    // A booking of the whole sub-ticket is reported before one of this box or of a sub-production,
    // since the second text would match it too.
    if (subfichaNoSetor(kSubfichaPrincipalSetor))
        return recusa(QStringLiteral("SubFicha Principal já baixada."));
    if (subfichaNoSetor(kCaixaOuSubprodSetor))
        return recusa(QStringLiteral("Cód. Cx Colet. ou Cód. SubFicha já baixado."));
    return {};
}

// ---------------------------------------------------------------- earlier bookings of the group

TRetorno TdmProducaoValidacao::agrupamento() {
    // value() gives an empty group for a sector not in the map, which ends the checks after the
    // own-sector test.
    const QString grupo = m_setores.value(m_dados.Setor).agrupamento;

    // For a sub-ticket only its own bookings are read; for "0000" every booking of the ticket
    // counts, whatever its sub-ticket.
    const bool porSubficha = m_dados.SubFicha != kFichaInteira;
    sqlFichaSetores->SetSQL(porSubficha ? kFichaSetores + kPorSubficha : kFichaSetores);
    sqlFichaSetores->ParamByName(kProg).setAsString(m_dados.Prog);
    sqlFichaSetores->ParamByName(kFicha).setAsString(m_dados.Ficha);
    if (porSubficha)
        sqlFichaSetores->ParamByName(kSubficha).setAsString(m_dados.SubFicha);
    Reopen(*sqlFichaSetores);
    QStringList setoresBaixados;
    QStringList gruposBaixados;
    for (; !sqlFichaSetores->Eof(); sqlFichaSetores->Next()) {
        setoresBaixados << sqlFichaSetores->FieldByName(QStringLiteral("SETOR_PS")).AsString();
        // SETOR_AGRUP comes from a left join, so a booking on a sector missing from SETOR adds an
        // empty group.
        gruposBaixados << sqlFichaSetores->FieldByName(QStringLiteral("SETOR_AGRUP")).AsString();
    }

    sqlSetoresAgrupamento->ParamByName(kSetor).setAsString(m_dados.Setor);
    // Sectors grouped under the requested one: when it is itself a group, a booking on any member
    // refuses. Example: sector 10 groups 11 and 12; a booking on 12 refuses with "Ficha atualizada
    // no setor "12" desse Agrupamento".
    const QStringList membros = LerCodigos(*sqlSetoresAgrupamento);
    for (const QString& membro : membros)
        if (setoresBaixados.contains(membro))
            return recusa(QStringLiteral("Ficha atualizada no setor ") + aspas(membro) +
                          QStringLiteral(" desse Agrupamento"));
    if (setoresBaixados.contains(m_dados.Setor))
        return recusa(QStringLiteral("Ficha já atualizada neste setor."));
    if (grupo.isEmpty())
        return {};
    // Example: sector 20 belongs to group 10; a booking on sector 21, also in group 10, refuses
    // here, and a booking on sector 10 itself refuses on the next test.
    if (gruposBaixados.contains(grupo))
        return recusa(QStringLiteral("Ficha já atualizada em outro setor do mesmo grupo."));
    if (setoresBaixados.contains(grupo))
        return recusa(QStringLiteral("Ficha já atualizada no setor de Agrupamento."));
    return {};
}

// ---------------------------------------------------------------- reading

bool TdmProducaoValidacao::existe(TSQLQuery& q) {
    // Reopen reruns with the current parameters, so one query object serves repeated checks; true
    // when at least one row came back.
    Reopen(q);
    return !q.Eof();
}

int TdmProducaoValidacao::contar(TSQLQuery& q) {
    Reopen(q);
    // Expects a query with a NumReg column, as both count(*) queries have.
    return q.FieldByName(QStringLiteral("NumReg")).AsInteger();
}
