#include "station/DmProducaoValidacao.h"

#include "core/TextRoutines.h"
#include "db/IConnectable.h"
#include "db/SQLQuery.h"
#include "station/StationRoutines.h"

namespace {

const QString kProg = QStringLiteral("PROG");
const QString kFicha = QStringLiteral("FICHA");
const QString kSubficha = QStringLiteral("SUBFICHA");
const QString kSetor = QStringLiteral("SETOR");
const QString kFichaInteira = QStringLiteral("0000");

TRetorno recusa(const QString& mensagem) {
    return {false, mensagem};
}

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

TdmProducaoValidacao::TdmProducaoValidacao(QObject* owner, TDadosValidacao dados)
    : QObject(owner)
    , m_dados(std::move(dados))
    , sqlSetores(CriarConsulta(*this, "sqlSetores",
                               {QStringLiteral("select COD_SE, NOME_SE, SETORANT_SE, RETORNO_EXTERNO_SE, "),
                                QStringLiteral("ORDEM_SE, SETOR_AGRUP_SE, SETOR_SAIDA_EXTERNO_SE,"),
                                QStringLiteral("TIPO_ATU_PRODUCAO_SETOR_SE, TIPO_OPERACAO_SE"),
                                QStringLiteral("from SETOR"), QStringLiteral("where SEQPROD_SE='S'"),
                                QStringLiteral("order by ORDEM_SE")}))
    , sqlMembrosGrupo(
          CriarConsulta(*this, "sqlMembrosGrupo",
                        {QStringLiteral("SELECT cod_se FROM SETOR S WHERE S.setor_agrup_se = :SETOR_AGRUP")}))
    , sqlSetoresProdutoFiltro(
          CriarConsulta(*this, "sqlSetoresProdutoFiltro",
                        {QStringLiteral("SELECT PS.CODIGO_SETOR_PS FROM PRODUTO_SETOR PS"),
                         QStringLiteral("INNER JOIN SETOR SE ON SE.COD_SE = PS.CODIGO_SETOR_PS"),
                         QStringLiteral("WHERE PS.CODIGO_PRODUTO_PS = :PRODUTO AND SE.SEQPROD_SE = 'S'")}))
    , sqlSetoresProduto(
          CriarConsulta(*this, "sqlSetoresProduto",
                        {QStringLiteral("SELECT PS.CODIGO_SETOR_PS FROM PRODUTO_SETOR PS"),
                         QStringLiteral("INNER JOIN SETOR SE ON SE.COD_SE = PS.CODIGO_SETOR_PS"),
                         QStringLiteral("WHERE PS.CODIGO_PRODUTO_PS = :PROD AND SE.SEQPROD_SE = 'S'")}))
    , sqlFicha(
          CriarConsulta(*this, "sqlFicha",
                        {QStringLiteral("select PROG_PR, FICHA_PR, QTDE_PR"), QStringLiteral("from PRODUCAO"),
                         QStringLiteral("where PROG_PR=:PROG"), QStringLiteral("and FICHA_PR=:FICHA")}))
    , sqlFichaPrincipalBaixada(CriarConsulta(
          *this, "sqlFichaPrincipalBaixada",
          {QStringLiteral("select count(*) as NumReg from producao_setor ps where ps.prog_ps = :prog"),
           QStringLiteral("and ps.ficha_ps = :ficha and ps.setor_ps = :setor and ps.subficha_ps = '0000'")}))
    , sqlSubfichasBaixadas(CriarConsulta(
          *this, "sqlSubfichasBaixadas",
          {QStringLiteral("select count(*) as NumReg from producao_setor ps where ps.prog_ps = :prog"),
           QStringLiteral("and ps.ficha_ps = :ficha and ps.setor_ps = :setor and ps.subficha_ps <> '0000'")}))
    , sqlSubficha(
          CriarConsulta(*this, "sqlSubficha",
                        {QStringLiteral("select PROG_PR, FICHA_PR, SUBFICHA_PR, sum(QTDE_PR) as QTDE"),
                         QStringLiteral("from SUBPROD"), QStringLiteral("where PROG_PR=:PROG"),
                         QStringLiteral("and FICHA_PR=:FICHA"), QStringLiteral("and SUBFICHA_PR=:SUBFICHA"),
                         QStringLiteral("group by PROG_PR, FICHA_PR, SUBFICHA_PR")}))
    , sqlCaixa(CriarConsulta(
          *this, "sqlCaixa",
          {QStringLiteral("select CX.PEDIDO_CX, CX.ITEMPED_CX, IT.PROG_IT, IT.FICHA_IT, CX.TALAO_CX, "
                          "QTDEPAR_CX, IT.PROD_IT, IT.PADRON_IT,"),
           QStringLiteral("       CX.DATA_CANC_CX,"), QStringLiteral("       (select DESC_PR"),
           QStringLiteral("        from PRODUTO PR"),
           QStringLiteral("        where PR.COD_PR = IT.PROD_IT) as DESC_PROD,"),
           QStringLiteral("       (select PA.DESC_PP"), QStringLiteral("        from PADRONIZ_PRODUTO PA"),
           QStringLiteral("        where PA.PROD_PP = IT.PROD_IT and"),
           QStringLiteral("              PA.PADRONIZ_PP = IT.PADRON_IT) as DESC_PAD"),
           QStringLiteral("from CODCXCOLET CX"),
           QStringLiteral(
               "inner join ITENSPV IT on IT.PEDIDO_IT = CX.PEDIDO_CX and IT.ITEM_IT = CX.ITEMPED_CX"),
           QStringLiteral("where CODIGO_CX = :COD   ")}))
    , sqlSubfichaSetor(CriarConsulta(*this, "sqlSubfichaSetor", {}))
    , sqlFichaSetores(CriarConsulta(*this, "sqlFichaSetores", {}))
    , sqlSetoresAgrupamento(CriarConsulta(*this, "sqlSetoresAgrupamento",
                                          {QStringLiteral("SELECT COD_SE"), QStringLiteral("FROM SETOR S"),
                                           QStringLiteral("WHERE S.SETOR_AGRUP_SE = :SETOR")}))
    , sqlSetorBaixado(CriarConsulta(*this, "sqlSetorBaixado", {})) {
    setObjectName(QStringLiteral("dmProducaoValidacao"));
    AttachConnection(*this, m_dados.Conexao);
}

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
    QStringList itens = SepararSetores(m_dados.SetoresObrigatorios);
    if (itens.isEmpty())
        return {};
    sqlSetoresProdutoFiltro->ParamByName(QStringLiteral("PRODUTO")).setAsString(m_dados.Produto);
    const QStringList doProduto = LerCodigos(*sqlSetoresProdutoFiltro);
    if (!doProduto.isEmpty()) {
        QStringList filtrados;
        for (const QString& item : qAsConst(itens))
            if (doProduto.contains(item))
                filtrados << item;
        itens = filtrados;
    }
    for (const QString& item : qAsConst(itens)) {
        sqlMembrosGrupo->ParamByName(QStringLiteral("SETOR_AGRUP")).setAsString(item);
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
    if (!m_setoresDoProdutoLidos) {
        sqlSetoresProduto->ParamByName(QStringLiteral("PROD")).setAsString(m_dados.Produto);
        m_setoresDoProduto = LerCodigos(*sqlSetoresProduto);
        m_setoresDoProdutoLidos = true;
    }
    return m_setoresDoProduto;
}

// ---------------------------------------------------------------- ticket checks

TRetorno TdmProducaoValidacao::ficha() {
    carregarSetores();
    const auto setor = m_setores.constFind(m_dados.Setor);
    if (setor != m_setores.constEnd() && setor->tipoAtualizacao != QLatin1String("N") &&
        setor->tipoAtualizacao != m_dados.TipoAtualizacao)
        return recusa(QStringLiteral("Tipo de Atualização Inválida para o Setor."));
    TRetorno retorno = fichaPorTipo();
    if (retorno.Aceito)
        retorno = agrupamento();
    return retorno;
}

void TdmProducaoValidacao::carregarSetores() {
    sqlSetores->Close();
    sqlSetores->Open();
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
    if (sqlCaixa->FieldByName(QStringLiteral("TALAO_CX")).AsString().trimmed().isEmpty())
        return recusa(QStringLiteral("Talão inválido ou não gerado."));
    if (sqlCaixa->FieldByName(QStringLiteral("PEDIDO_CX")).AsString().trimmed().isEmpty())
        return recusa(
            QStringLiteral("Cx Colet. CANCELADA em ") +
            FormatarDataCancelamento(sqlCaixa->FieldByName(QStringLiteral("DATA_CANC_CX")).AsDateTime()) +
            QLatin1Char('.'));

    const QStringList linhas{
        QStringLiteral("select * from PRODUCAO_SETOR p where p.PROG_PS = :PROG"),
        QStringLiteral("and p.FICHA_PS = :FICHA and p.SUBFICHA_PS = :SUBFICHA and p.SETOR_PS = :SETOR")};
    auto subfichaNoSetor = [&](const QString& condicao) {
        sqlSubfichaSetor->SQL() = linhas + QStringList{condicao};
        sqlSubfichaSetor->ParamByName(kProg).setAsString(m_dados.Prog);
        sqlSubfichaSetor->ParamByName(kFicha).setAsString(m_dados.Ficha);
        sqlSubfichaSetor->ParamByName(kSubficha).setAsString(m_dados.SubFicha);
        sqlSubfichaSetor->ParamByName(kSetor).setAsString(m_dados.Setor);
        if (sqlSubfichaSetor->Params().FindParam(QStringLiteral("CODCXCOLET")))
            sqlSubfichaSetor->ParamByName(QStringLiteral("CODCXCOLET")).setAsLargeInt(m_dados.CodCxColet);
        return existe(*sqlSubfichaSetor);
    };
    if (subfichaNoSetor(QStringLiteral(
            "and ((p.ID_SUBPROD_PS = 0) or (p.ID_SUBPROD_PS is null)) and ((p.CODCXCOLET_PS = 0) or "
            "(p.CODCXCOLET_PS is null)) and ((p.SUBPROD_MPRIMA_ID_PS = 0) or (p.SUBPROD_MPRIMA_ID_PS is "
            "null))")))
        return recusa(QStringLiteral("SubFicha Principal já baixada."));
    if (subfichaNoSetor(QStringLiteral("and ((p.CODCXCOLET_PS = :CODCXCOLET) or (p.ID_SUBPROD_PS > 0) or "
                                       "(p.SUBPROD_MPRIMA_ID_PS > 0))")))
        return recusa(QStringLiteral("Cód. Cx Colet. ou Cód. SubFicha já baixado."));
    return {};
}

// ---------------------------------------------------------------- earlier bookings of the group

TRetorno TdmProducaoValidacao::agrupamento() {
    const QString grupo = m_setores.value(m_dados.Setor).agrupamento;

    QStringList linhas{QStringLiteral("select PS.*, SE.SETOR_AGRUP_SE as SETOR_AGRUP"),
                       QStringLiteral("from PRODUCAO_SETOR PS"),
                       QStringLiteral("left join SETOR SE on SE.COD_SE = PS.SETOR_PS"),
                       QStringLiteral("where PROG_PS=:PROG"), QStringLiteral("and FICHA_PS=:FICHA")};
    const bool porSubficha = m_dados.SubFicha != kFichaInteira;
    if (porSubficha)
        linhas << QStringLiteral("and SUBFICHA_PS=:SUBFICHA");
    sqlFichaSetores->SQL() = linhas;
    sqlFichaSetores->ParamByName(kProg).setAsString(m_dados.Prog);
    sqlFichaSetores->ParamByName(kFicha).setAsString(m_dados.Ficha);
    if (porSubficha)
        sqlFichaSetores->ParamByName(kSubficha).setAsString(m_dados.SubFicha);
    sqlFichaSetores->Close();
    sqlFichaSetores->Open();
    QStringList setoresBaixados;
    QStringList gruposBaixados;
    for (; !sqlFichaSetores->Eof(); sqlFichaSetores->Next()) {
        setoresBaixados << sqlFichaSetores->FieldByName(QStringLiteral("SETOR_PS")).AsString();
        gruposBaixados << sqlFichaSetores->FieldByName(QStringLiteral("SETOR_AGRUP")).AsString();
    }

    sqlSetoresAgrupamento->ParamByName(kSetor).setAsString(m_dados.Setor);
    const QStringList membros = LerCodigos(*sqlSetoresAgrupamento);
    for (const QString& membro : membros)
        if (setoresBaixados.contains(membro))
            return recusa(QStringLiteral("Ficha atualizada no setor ") + aspas(membro) +
                          QStringLiteral(" desse Agrupamento"));
    if (setoresBaixados.contains(m_dados.Setor))
        return recusa(QStringLiteral("Ficha já atualizada neste setor."));
    if (grupo.isEmpty())
        return {};
    if (gruposBaixados.contains(grupo))
        return recusa(QStringLiteral("Ficha já atualizada em outro setor do mesmo grupo."));
    if (setoresBaixados.contains(grupo))
        return recusa(QStringLiteral("Ficha já atualizada no setor de Agrupamento."));
    return {};
}

// ---------------------------------------------------------------- reading

bool TdmProducaoValidacao::existe(TSQLQuery& q) {
    q.Close();
    q.Open();
    return !q.Eof();
}

int TdmProducaoValidacao::contar(TSQLQuery& q) {
    q.Close();
    q.Open();
    return q.FieldByName(QStringLiteral("NumReg")).AsInteger();
}
