/*
  Sorvane - ERP database objects the station and its framework work on.

  Firebird 3, dialect 3. The database is created beforehand with default
  character set UTF8. This script only adds objects, so it runs both through
  isql-fb and through our own script runner: plain statements ended by a
  semicolon, SET TERM around triggers and procedures, COMMIT lines, and
  comments free of semicolons and quotes.

  Type conventions:
  - Codes are VARCHAR at the width the ERP uses (order 8, item 3, product 8,
    standardisation 5, programming 6, ticket 4, sub-ticket 4, size 2).
    VARCHAR keeps a code exactly as written: the station compares codes in
    memory (sector list, size ranges, grid codes), builds keys from them
    (order|item, stock item codes product.standard.size) and binds them
    to LIKE patterns, and blank padding would break all of these.
  - One-letter situations and switches are CHAR(1), states are CHAR(2).
  - Box codes are BIGINT: a barcode carries up to 18 digits.
  - Pairs and volumes are INTEGER, prices NUMERIC(15,4), money totals
    NUMERIC(15,2), stock quantities NUMERIC(18,8) (rounded to 8 places).
  - Only key columns are required. Every other column is nullable, so a
    row written with just the columns we name is always valid.
  - Identifiers written as 0 or null get a generator value from a trigger.
*/

/* ------------------------------------------------------------------ */
/* Company                                                             */
/* ------------------------------------------------------------------ */

/* Exactly one row is expected: the server clock is read through it. */
CREATE TABLE CONFIG (
  NOME_EMPRESA VARCHAR(60),
  SIGLAREP     VARCHAR(10)
);

CREATE TABLE FILIAL (
  COD_FI                        INTEGER NOT NULL,
  NOME_FI                       VARCHAR(60),
  EMISNOTA_FORMA_AGRUP_ITENS_FI VARCHAR(20),
  CONSTRAINT PK_FILIAL PRIMARY KEY (COD_FI)
);

COMMIT;

/* ------------------------------------------------------------------ */
/* Registers: customers, suppliers, representatives                   */
/* ------------------------------------------------------------------ */

CREATE TABLE CLIENTE (
  COD_CL               INTEGER NOT NULL,
  NOME_CL              VARCHAR(60),
  CGC_CL               VARCHAR(18),
  INSC_CL              VARCHAR(15),
  RUA_CL               VARCHAR(40),
  ENDER_NUMERO_CL      VARCHAR(10),
  ENDER_COMPL_CL       VARCHAR(30),
  BAIRRO_CL            VARCHAR(30),
  CEP_CL               VARCHAR(9),
  CIDADE_CL            VARCHAR(30),
  UF_CL                CHAR(2),
  FONE_CL              VARCHAR(30),
  EMAIL_CL             VARCHAR(200),
  REGIME_TRIBUTARIO_CL VARCHAR(2),
  IDENTIFICADOR_CL     VARCHAR(20),
  HIST_CL              BLOB SUB_TYPE TEXT,
  CONSTRAINT PK_CLIENTE PRIMARY KEY (COD_CL)
);

/* The generic search finds customers by the start of the name in any case. */
CREATE INDEX IDX_CLIENTE_NOME_UPPER ON CLIENTE COMPUTED BY (UPPER(NOME_CL));

CREATE TABLE FORNECEDOR (
  CODIGO               INTEGER NOT NULL,
  NOME                 VARCHAR(60),
  FANTAS_FO            VARCHAR(60),
  CNPJ_FO              VARCHAR(18),
  INSCRESTADUAL        VARCHAR(15),
  RUA                  VARCHAR(40),
  ENDER_NUMERO_FO      VARCHAR(10),
  ENDER_COMPL_FO       VARCHAR(30),
  BAIRRO               VARCHAR(30),
  CEP                  VARCHAR(9),
  CIDADE               VARCHAR(30),
  UF                   CHAR(2),
  FONE                 VARCHAR(30),
  E_MAIL               VARCHAR(200),
  REGIME_TRIBUTARIO_FO VARCHAR(2),
  TIPO_FO              VARCHAR(2),
  CONSTRAINT PK_FORNECEDOR PRIMARY KEY (CODIGO)
);

/* Suppliers already synchronised, asked only when CONFIG has a SIGLAREP. */
CREATE TABLE SINC_FORNECEDORES (
  FORNECEDOR_SF INTEGER NOT NULL
);
CREATE INDEX IDX_SINC_FORNECEDORES_FORN ON SINC_FORNECEDORES (FORNECEDOR_SF);

/* IDENTIFIC_RE: R representative, G manager, P agent. */
CREATE TABLE REPRESENTANTE (
  COD_RE       INTEGER NOT NULL,
  NOME_RE      VARCHAR(60),
  FANTASIA_RE  VARCHAR(60),
  CNPJ_RE      VARCHAR(18),
  IDENTIFIC_RE CHAR(1),
  EMAIL_RE     VARCHAR(200),
  CONSTRAINT PK_REPRESENTANTE PRIMARY KEY (COD_RE)
);

COMMIT;

/* ------------------------------------------------------------------ */
/* Products and general code tables                                    */
/* ------------------------------------------------------------------ */

/* TAMANHO_PR: size range, a code of TABELA number 22. */
CREATE TABLE PRODUTO (
  COD_PR      VARCHAR(8) NOT NULL,
  DESC_PR     VARCHAR(60),
  DESCNF_PR   VARCHAR(120),
  TAMANHO_PR  VARCHAR(4),
  COLECAO_PR  VARCHAR(10),
  CONSTRAINT PK_PRODUTO PRIMARY KEY (COD_PR)
);

CREATE TABLE PADRONIZ_PRODUTO (
  PROD_PP     VARCHAR(8) NOT NULL,
  PADRONIZ_PP VARCHAR(5) NOT NULL,
  DESC_PP     VARCHAR(60),
  CONSTRAINT PK_PADRONIZ_PRODUTO PRIMARY KEY (PROD_PP, PADRONIZ_PP)
);

/*
  General code tables, one number per table: 10 lasts, 22 size ranges
  (description: the sizes separated by blanks), 28 size grids
  (description: two-digit pair counts per size), 50 banks.
  Grid codes grow from two to four characters when 01..99 are taken.
*/
CREATE TABLE TABELA (
  NUM_TA  VARCHAR(3)  NOT NULL,
  COD_TA  VARCHAR(10) NOT NULL,
  DESC_TA VARCHAR(120),
  CONSTRAINT PK_TABELA PRIMARY KEY (NUM_TA, COD_TA)
);

COMMIT;

/* ------------------------------------------------------------------ */
/* Sales orders                                                        */
/* ------------------------------------------------------------------ */

CREATE TABLE PEDVENDA (
  NUM_PV                        VARCHAR(8) NOT NULL,
  CODCLI_PV                     INTEGER,
  FILIAL_PV                     INTEGER,
  TIPO_PV                       VARCHAR(5),
  DESCTO_PV                     NUMERIC(9,4),
  VRDESCTO_PV                   NUMERIC(15,2),
  DESCTO_APROVADO_PV            CHAR(1),
  PDESCTO_TAB_PV                NUMERIC(9,4),
  PABAT_TAB_PV                  NUMERIC(9,4),
  VRABAT_TAB_PV                 NUMERIC(15,2),
  APLICAR_VR_DESCTO_PROMOCAO_PV CHAR(1),
  CONSTRAINT PK_PEDVENDA PRIMARY KEY (NUM_PV)
);

/*
  Order items. SIT_IT: F invoiced, R reserved from stock, L released,
  E in stock, C cancelled. N, P and A are further open situations.
  STATUS_IT: C cancelled, else empty.
  CODESTOQUE_IT: the stock record (PROD_ESTOQUE_MOV or PROD_ESTOQUE) a
  reserved item was taken from.
*/
CREATE TABLE ITENSPV (
  PEDIDO_IT             VARCHAR(8) NOT NULL,
  ITEM_IT               VARCHAR(3) NOT NULL,
  PROD_IT               VARCHAR(8),
  PADRON_IT             VARCHAR(5),
  PROG_IT               VARCHAR(6),
  FICHA_IT              VARCHAR(4),
  MARCA_IT              VARCHAR(3),
  SIT_IT                CHAR(1),
  STATUS_IT             CHAR(1),
  CODESTOQUE_IT         INTEGER,
  PRECO_IT              NUMERIC(15,4),
  PRECO_BRUTO_IT        NUMERIC(15,4),
  VRDESCTO_IT           NUMERIC(15,4),
  VR_DESCTO_COMIS_IT    NUMERIC(15,4),
  VR_DESCTO_PROMOCAO_IT NUMERIC(15,4),
  PDESCTO_IT            NUMERIC(9,4),
  PRLIQ_IT              NUMERIC(15,4),
  NF_IT                 VARCHAR(10),
  MULTGRADE_IT          INTEGER,
  DTLIBERA_IT           TIMESTAMP,
  DTESTOQUE_IT          TIMESTAMP,
  CONSTRAINT PK_ITENSPV PRIMARY KEY (PEDIDO_IT, ITEM_IT)
);
/* items of a production ticket */
CREATE INDEX IDX_ITENSPV_PROG_FICHA ON ITENSPV (PROG_IT, FICHA_IT);

/* Ordered pairs per size of an item. */
CREATE TABLE ITENSPVGRADE (
  PEDIDO_IT VARCHAR(8) NOT NULL,
  ITEM_IT   VARCHAR(3) NOT NULL,
  TAM_IT    VARCHAR(2) NOT NULL,
  QTPED_IT  NUMERIC(15,4),
  CONSTRAINT PK_ITENSPVGRADE PRIMARY KEY (PEDIDO_IT, ITEM_IT, TAM_IT)
);

/* Packages of an item, only counted here. */
CREATE TABLE ITENSPV_EMBALAGEM (
  PEDIDO_IT VARCHAR(8) NOT NULL,
  ITEM_IT   VARCHAR(3) NOT NULL
);
CREATE INDEX IDX_ITENSPV_EMBALAGEM_ITEM ON ITENSPV_EMBALAGEM (PEDIDO_IT, ITEM_IT);

COMMIT;

/* ------------------------------------------------------------------ */
/* Production: sectors, programmings, tickets, sector progress         */
/* ------------------------------------------------------------------ */

/*
  SEQPROD_SE S: the sector belongs to the production sequence.
  SETOR_AGRUP_SE: the grouping sector this one belongs to.
  TIPO_ATU_PRODUCAO_SETOR_SE: the booking kind the sector accepts
  (F ticket, T box label, S sub-production, N any).
*/
CREATE TABLE SETOR (
  COD_SE                     VARCHAR(5) NOT NULL,
  NOME_SE                    VARCHAR(40),
  SETORANT_SE                VARCHAR(5),
  RETORNO_EXTERNO_SE         CHAR(1),
  ORDEM_SE                   INTEGER,
  SETOR_AGRUP_SE             VARCHAR(5),
  SETOR_SAIDA_EXTERNO_SE     VARCHAR(5),
  TIPO_ATU_PRODUCAO_SETOR_SE CHAR(1),
  TIPO_OPERACAO_SE           VARCHAR(3),
  SEQPROD_SE                 CHAR(1),
  CONSTRAINT PK_SETOR PRIMARY KEY (COD_SE)
);
CREATE INDEX IDX_SETOR_AGRUP ON SETOR (SETOR_AGRUP_SE);

/*
  Sectors a product passes through. Deliberately no unique key on
  (product, sector): with one, the optimizer would start the joins with
  SETOR read in full and probe this table by both columns. With a plain
  index on the product it starts here and probes SETOR by its key.
*/
CREATE TABLE PRODUTO_SETOR (
  CODIGO_PRODUTO_PS VARCHAR(8) NOT NULL,
  CODIGO_SETOR_PS   VARCHAR(5) NOT NULL
);
CREATE INDEX IDX_PRODUTO_SETOR_PRODUTO ON PRODUTO_SETOR (CODIGO_PRODUTO_PS);

/* Production programmings, NOME_PO doubles as the collection name. */
CREATE TABLE PROGRAMACAO (
  NUM_PO    VARCHAR(6) NOT NULL,
  NOME_PO   VARCHAR(40),
  LOTE_PO   VARCHAR(10),
  FILIAL_PO INTEGER,
  CONSTRAINT PK_PROGRAMACAO PRIMARY KEY (NUM_PO)
);

/* Production tickets, FILIAL_EST_PR: stock branch of the ticket. */
CREATE TABLE PRODUCAO (
  PROG_PR       VARCHAR(6) NOT NULL,
  FICHA_PR      VARCHAR(4) NOT NULL,
  QTDE_PR       NUMERIC(15,4),
  FILIAL_EST_PR INTEGER,
  CONSTRAINT PK_PRODUCAO PRIMARY KEY (PROG_PR, FICHA_PR)
);

/* Sub-tickets, one row per size. */
CREATE TABLE SUBPROD (
  PROG_PR     VARCHAR(6) NOT NULL,
  FICHA_PR    VARCHAR(4) NOT NULL,
  SUBFICHA_PR VARCHAR(4) NOT NULL,
  TAMA_PR     VARCHAR(2),
  QTDE_PR     NUMERIC(15,4)
);
CREATE INDEX IDX_SUBPROD_SUBFICHA ON SUBPROD (PROG_PR, FICHA_PR, SUBFICHA_PR);

/*
  Progress of a ticket per sector. SUBFICHA_PS 0000 books the whole
  ticket. TIPO_ATUALIZACAO_PS: F ticket, T box label, S sub-production.
  HORASAIDA_PS: hours and minutes of the workstation, hh:mm.
  ID_PS written as 0 or null gets the next ID_PRODUCAO_SETOR value.
*/
CREATE SEQUENCE ID_PRODUCAO_SETOR;

CREATE TABLE PRODUCAO_SETOR (
  ID_PS                  INTEGER NOT NULL,
  PROG_PS                VARCHAR(6),
  FICHA_PS               VARCHAR(4),
  SUBFICHA_PS            VARCHAR(4),
  SETOR_PS               VARCHAR(5),
  TIPO_OPERACAO_SETOR_PS VARCHAR(3),
  TIPO_ATUALIZACAO_PS    CHAR(1),
  CODCXCOLET_PS          BIGINT,
  ID_SUBPROD_PS          INTEGER,
  SUBPROD_MPRIMA_ID_PS   INTEGER,
  DTSAIDA_PS             TIMESTAMP,
  HORASAIDA_PS           VARCHAR(5),
  QTDE_PS                INTEGER,
  CONSTRAINT PK_PRODUCAO_SETOR PRIMARY KEY (ID_PS)
);
/* serves ticket, ticket + sub-ticket and ticket + sub-ticket + sector */
CREATE INDEX IDX_PRODUCAO_SETOR_FICHA ON PRODUCAO_SETOR (PROG_PS, FICHA_PS, SUBFICHA_PS, SETOR_PS);

COMMIT;

/* ------------------------------------------------------------------ */
/* Boxes                                                               */
/* ------------------------------------------------------------------ */

/*
  Collective boxes. DTATUALIZ_CX is null while the box is pending.
  NUMERACAO_CX and QTPARES_CX: sizes and pairs per size, two characters
  each, separated by blanks (at most 33 sizes).
  VOLUME_CX 9999 marks boxes of the injection line.
*/
CREATE TABLE CODCXCOLET (
  CODIGO_CX    BIGINT NOT NULL,
  PEDIDO_CX    VARCHAR(8),
  ITEMPED_CX   VARCHAR(3),
  VOLUME_CX    INTEGER,
  TALAO_CX     INTEGER,
  QTDEPAR_CX   INTEGER,
  NUMERACAO_CX VARCHAR(100),
  QTPARES_CX   VARCHAR(100),
  DTGERA_CX    TIMESTAMP,
  DTATUALIZ_CX TIMESTAMP,
  USUARIO_CX   VARCHAR(30),
  ESTEIRA_CX   VARCHAR(20),
  DATA_CANC_CX TIMESTAMP,
  CONSTRAINT PK_CODCXCOLET PRIMARY KEY (CODIGO_CX)
);
/*
  Indexes of the per-scan look-ups. DTATUALIZ_CX (null while pending) and
  DATA_CANC_CX (null while live) are part of the compound keys on purpose:
  an IS NULL test is then matched inside the order or item key,
  instead of the optimizer walking every pending box through the plain
  DTATUALIZ_CX index (its statistics make a null look rare).
*/
/* boxes of an order, pending boxes of an order */
CREATE INDEX IDX_CODCXCOLET_PED_ATU ON CODCXCOLET (PEDIDO_CX, DTATUALIZ_CX);
/* boxes of an order item, pending boxes of an order item */
CREATE INDEX IDX_CODCXCOLET_PED_ITEM_ATU ON CODCXCOLET (PEDIDO_CX, ITEMPED_CX, DTATUALIZ_CX);
/* live boxes of an order item: the pairs of a ticket, from its items down */
CREATE INDEX IDX_CODCXCOLET_CANC_PED_ITEM ON CODCXCOLET (DATA_CANC_CX, PEDIDO_CX, ITEMPED_CX);
/* boxes updated in a period: the day totals */
CREATE INDEX IDX_CODCXCOLET_DTATUALIZ ON CODCXCOLET (DTATUALIZ_CX);

/* Unit boxes (one pair each), DTBAIXA_CX is null until written off. */
CREATE TABLE CODCXUNIT (
  CODIGO_CX      BIGINT NOT NULL,
  PEDIDO_CX      VARCHAR(8),
  ITEM_CX        VARCHAR(3),
  PROD_CX        VARCHAR(8),
  PADRON_CX      VARCHAR(5),
  TAM_CX         VARCHAR(2),
  PROG_CX        VARCHAR(6),
  FICHA_CX       VARCHAR(4),
  DTBAIXA_CX     TIMESTAMP,
  ESTEIRA_CX     VARCHAR(20),
  SETOR_CX       VARCHAR(5),
  FUNCIONARIO_CX VARCHAR(10),
  CONSTRAINT PK_CODCXUNIT PRIMARY KEY (CODIGO_CX)
);
/* unit boxes of an order item still to be written off */
CREATE INDEX IDX_CODCXUNIT_PED_ITEM_BAIXA ON CODCXUNIT (PEDIDO_CX, ITEM_CX, DTBAIXA_CX);

COMMIT;

/* ------------------------------------------------------------------ */
/* Finished-goods stock                                                */
/* ------------------------------------------------------------------ */

/* Stock kept as records (when movements are not used). */
CREATE TABLE PROD_ESTOQUE (
  CODIGO_ES INTEGER NOT NULL,
  FILIAL_ES INTEGER,
  CONSTRAINT PK_PROD_ESTOQUE PRIMARY KEY (CODIGO_ES)
);

/*
  Stock movements, one volume per collective box. ENTSAI_MV: E entry,
  S exit. QTPEND_MV: what is left of an entry for reservations.
  CODIGO_MV written as 0 or null gets the next PROD_ESTOQUE_MOV_CODIGO
  value, the same generator the station reads for tracked entries.
*/
CREATE SEQUENCE PROD_ESTOQUE_MOV_CODIGO;

CREATE TABLE PROD_ESTOQUE_MOV (
  CODIGO_MV          INTEGER NOT NULL,
  DATA_MV            TIMESTAMP,
  ENTSAI_MV          CHAR(1),
  FILIAL_MV          INTEGER,
  PROD_MV            VARCHAR(8),
  PADRON_MV          VARCHAR(5),
  MARCA_MV           VARCHAR(3),
  NUMERACAO_MV       VARCHAR(4),
  GRADE_MV           VARCHAR(4),
  QTDE_MV            INTEGER,
  MULTIPLICADOR_MV   INTEGER,
  QTPEND_MV          INTEGER,
  PRECO_MV           NUMERIC(15,4),
  OBS_MV             VARCHAR(100),
  USUARIO_MV         VARCHAR(30),
  DOCTO_MV           VARCHAR(10),
  CODIGO_CXCOLET_MV  BIGINT,
  CODENT_MV          INTEGER,
  PEDIDO_ENTRADA_MV  VARCHAR(8),
  ITEMPED_ENTRADA_MV VARCHAR(3),
  PEDIDO_SAIDA_MV    VARCHAR(8),
  ITEMPED_SAIDA_MV   VARCHAR(3),
  PROG_MV            VARCHAR(6),
  FICHA_MV           VARCHAR(4),
  CONSTRAINT PK_PROD_ESTOQUE_MOV PRIMARY KEY (CODIGO_MV)
);
CREATE INDEX IDX_PROD_ESTOQUE_MOV_CXCOLET ON PROD_ESTOQUE_MOV (CODIGO_CXCOLET_MV);

/*
  Stock entry of a collective box, open while DATA_SAIDA_PC and
  CODIGO_PROD_ESTOQUE_MOV_SAI_PC are null.
  ID_PC written as 0 or null gets the next ID_PROD_ESTOQUE_MOV_CXCOL value.
*/
CREATE SEQUENCE ID_PROD_ESTOQUE_MOV_CXCOL;

CREATE TABLE PROD_ESTOQUE_MOV_CXCOL (
  ID_PC                          INTEGER NOT NULL,
  CODIGO_PROD_ESTOQUE_MOV_PC     INTEGER,
  CODIGO_CODCXCOLET_PC           BIGINT,
  DATA_ENTRADA_PC                TIMESTAMP,
  DATA_SAIDA_PC                  TIMESTAMP,
  CODIGO_PROD_ESTOQUE_MOV_SAI_PC INTEGER,
  CONSTRAINT PK_PROD_ESTOQUE_MOV_CXCOL PRIMARY KEY (ID_PC)
);
CREATE INDEX IDX_PROD_ESTOQUE_MOV_CXCOL_CX ON PROD_ESTOQUE_MOV_CXCOL (CODIGO_CODCXCOLET_PC);

COMMIT;

/* ------------------------------------------------------------------ */
/* Production stock                                                    */
/* ------------------------------------------------------------------ */

/* The module reads its identifiers from these two generators itself. */
CREATE SEQUENCE ID_PRODUCAO_ESTOQUE;
CREATE SEQUENCE ID_PROD_ITEM_ESTOQUE;

/* Stock items, CODIGO_PI is product[.standardisation][.size]. */
CREATE TABLE PROD_ITEM_ESTOQUE (
  ID_PI               INTEGER NOT NULL,
  CODIGO_PI           VARCHAR(30),
  DESCRICAO_PI        VARCHAR(250),
  PROD_PI             VARCHAR(8),
  PADRON_PI           VARCHAR(5),
  TAMANHO_PI          VARCHAR(4),
  STATUS_PI           CHAR(1),
  DATA_INCLUSAO_PI    TIMESTAMP,
  USUARIO_INCLUSAO_PI VARCHAR(30),
  CONSTRAINT PK_PROD_ITEM_ESTOQUE PRIMARY KEY (ID_PI)
);
/* A stock item code names one item. */
CREATE UNIQUE INDEX IDX_PROD_ITEM_ESTOQUE_CODIGO ON PROD_ITEM_ESTOQUE (CODIGO_PI);

/*
  Entry document lines (raw materials and production). Production
  postings use supplier -1, series ES, type EP and the identifier
  of the posting as the line number.
*/
CREATE TABLE ENTRADAMP (
  FILIAL_EMP                INTEGER NOT NULL,
  FORNEC_EMP                INTEGER NOT NULL,
  DOCTO_EMP                 VARCHAR(15) NOT NULL,
  SERIE_EMP                 VARCHAR(3) NOT NULL,
  ITEM_EMP                  INTEGER NOT NULL,
  ORDEM_EMP                 INTEGER NOT NULL,
  DATA_EMP                  TIMESTAMP,
  TIPO_EMP                  VARCHAR(2),
  QTDE_EMP                  NUMERIC(18,8),
  PROD_EMP                  VARCHAR(8),
  PADRON_EMP                VARCHAR(5),
  TAMANHO_EMP               VARCHAR(4),
  MPRIMA_EMP                VARCHAR(10),
  COR_EMP                   VARCHAR(5),
  USUARIO_EMP               VARCHAR(30),
  PROG_EMP                  VARCHAR(6),
  FICHA_EMP                 VARCHAR(4),
  PRECO_EMP                 NUMERIC(15,4),
  PRREAL_EMP                NUMERIC(15,4),
  PRMEDIO_EMP               NUMERIC(15,4),
  DESCTO_EMP                NUMERIC(15,2),
  DESPES_EMP                NUMERIC(15,2),
  ATUEST_EMP                CHAR(1),
  COMGRADE_EMP              CHAR(1),
  CST_EMP                   VARCHAR(3),
  IPI_EMP                   NUMERIC(9,4),
  VRIPI_EMP                 NUMERIC(15,2),
  ICMS_EMP                  NUMERIC(9,4),
  VRICM_EMP                 NUMERIC(15,2),
  BASEICM_EMP               NUMERIC(15,2),
  OUTROSICM_EMP             NUMERIC(15,2),
  ISENTOSICM_EMP            NUMERIC(15,2),
  BASEIPI_EMP               NUMERIC(15,2),
  OUTROSIPI_EMP             NUMERIC(15,2),
  ISENTOSIPI_EMP            NUMERIC(15,2),
  GRADE_EMP                 VARCHAR(4),
  MOV_FISICA_EMP            CHAR(1),
  ID_ESTOQUE_MOV_INT_EMP    INTEGER,
  ID_PROD_ITEM_ESTOQUE_EMP  INTEGER,
  REG_SPED_K280_EMP         VARCHAR(10),
  REG_SPED_K280_MES_ANO_EMP VARCHAR(10),
  CONSTRAINT PK_ENTRADAMP PRIMARY KEY (FILIAL_EMP, FORNEC_EMP, DOCTO_EMP, SERIE_EMP, ITEM_EMP, ORDEM_EMP)
);

/* One row per posted order-item size, STATUS_ES A active. */
CREATE TABLE PRODUCAO_ESTOQUE (
  ID_ES                 INTEGER NOT NULL,
  DATA_ES               TIMESTAMP,
  USUARIO_ES            VARCHAR(30),
  PEDIDO_ES             VARCHAR(8),
  ITEM_PED_ES           VARCHAR(3),
  CODIGO_CXCOLET_ES     BIGINT,
  CODIGO_CXUNIT_ES      BIGINT,
  PROG_ES               VARCHAR(6),
  FICHA_ES              VARCHAR(4),
  SUBFICHA_ES           VARCHAR(4),
  STATUS_ES             CHAR(1),
  FILIAL_EMP_ES         INTEGER,
  FORNEC_EMP_ES         INTEGER,
  DOCTO_EMP_ES          VARCHAR(15),
  SERIE_EMP_ES          VARCHAR(3),
  ITEM_EMP_ES           INTEGER,
  ORDEM_EMP_ES          INTEGER,
  ID_ESTOQUE_MOV_INT_ES INTEGER,
  CONSTRAINT PK_PRODUCAO_ESTOQUE PRIMARY KEY (ID_ES)
);
/* pairs already posted for an order item */
CREATE INDEX IDX_PRODUCAO_ESTOQUE_ITEM ON PRODUCAO_ESTOQUE (PEDIDO_ES, ITEM_PED_ES);

COMMIT;

/* ------------------------------------------------------------------ */
/* Parameters                                                          */
/* ------------------------------------------------------------------ */

/*
  Company-wide settings, a value per group and key. One row per pair is
  kept by the writer (look-up before insert), not by the table.
*/
CREATE TABLE PARAM (
  GRUPO_PA VARCHAR(50) NOT NULL,
  PARAM_PA VARCHAR(50) NOT NULL,
  VALOR_PA VARCHAR(1000)
);
CREATE INDEX IDX_PARAM_GRUPO_PARAM ON PARAM (GRUPO_PA, PARAM_PA);

COMMIT;

/* ------------------------------------------------------------------ */
/* Framework: change log, reports                                      */
/* ------------------------------------------------------------------ */

/* One row per GRAVALOG call. */
CREATE SEQUENCE ID_LOG_ALTERACOES;

CREATE TABLE LOG_ALTERACOES (
  ID_LG      INTEGER NOT NULL,
  CHAVE_LG   VARCHAR(100),
  ARQ_LG     VARCHAR(31),
  CAMPO_LG   VARCHAR(50),
  USUARIO_LG VARCHAR(30),
  DATA_LG    TIMESTAMP,
  VRANT_LG   VARCHAR(255),
  VRATU_LG   VARCHAR(255),
  CONSTRAINT PK_LOG_ALTERACOES PRIMARY KEY (ID_LG)
);
CREATE INDEX IDX_LOG_ALTERACOES_ARQ_CHAVE ON LOG_ALTERACOES (ARQ_LG, CHAVE_LG);

/* Report layouts per screen key, new codes come from COD_REPORTS. */
CREATE SEQUENCE COD_REPORTS;

CREATE TABLE REPORTS (
  CODIGO_RP      INTEGER NOT NULL,
  DESCRICAO_RP   VARCHAR(255),
  NOMEARQUIVO_RP VARCHAR(100),
  ARQUIVO_RP     BLOB SUB_TYPE BINARY,
  FORMULARIO_RP  VARCHAR(100),
  PADRAO_RP      SMALLINT,
  DTALTER_RP     TIMESTAMP,
  ORDEM_RP       VARCHAR(255),
  SISTEMA_RP     INTEGER,
  USUARIO_RP     VARCHAR(50),
  CONSTRAINT PK_REPORTS PRIMARY KEY (CODIGO_RP)
);
CREATE INDEX IDX_REPORTS_FORMULARIO ON REPORTS (FORMULARIO_RP);
CREATE INDEX IDX_REPORTS_NOMEARQUIVO ON REPORTS (NOMEARQUIVO_RP);

/* Sort order per data set of a layout, ID_RO written as 0 is numbered here. */
CREATE SEQUENCE ID_REPORTS_ORDENACAO;

CREATE TABLE REPORTS_ORDENACAO (
  ID_RO            INTEGER NOT NULL,
  COD_REPORTS_RO   INTEGER NOT NULL,
  FRX_USER_NAME_RO VARCHAR(50) NOT NULL,
  ORDENACAO_RO     VARCHAR(255),
  CONSTRAINT PK_REPORTS_ORDENACAO PRIMARY KEY (ID_RO)
);
CREATE INDEX IDX_REPORTS_ORDENACAO_REPORT ON REPORTS_ORDENACAO (COD_REPORTS_RO);

COMMIT;

/* ------------------------------------------------------------------ */
/* Fiscal: TIPI / NCM tax codes                                        */
/* ------------------------------------------------------------------ */

/* TIPO_TT: S section (4 digits), I item (8 digits). */
CREATE TABLE TABELA_TIPI (
  CODIGO_TT        VARCHAR(15) NOT NULL,
  DESC_TT          VARCHAR(100) NOT NULL,
  DESC_COMPLETA_TT BLOB SUB_TYPE TEXT,
  TIPO_TT          VARCHAR(2) NOT NULL,
  UN_TRIB_TT       VARCHAR(10),
  DESC_UN_TRIB_TT  VARCHAR(30),
  ALIQ_RET_TT      NUMERIC(18,2),
  CONSTRAINT PK_TABELA_TIPI PRIMARY KEY (CODIGO_TT)
);

COMMIT;

/* ------------------------------------------------------------------ */
/* Other registers offered by the search dialogs                       */
/* ------------------------------------------------------------------ */

/* Bank agencies, BANCO_AB is a code of TABELA number 50. */
CREATE TABLE AGENCIA_BANCARIA (
  ID_AB        INTEGER NOT NULL,
  BANCO_AB     VARCHAR(10),
  AGENCIA_AB   VARCHAR(10),
  MUNICIPIO_AB VARCHAR(60),
  CONSTRAINT PK_AGENCIA_BANCARIA PRIMARY KEY (ID_AB)
);

/* Ledger accounts, AS_CC: A analytic, S synthetic. */
CREATE TABLE CONTACONTABIL (
  COD_CC  VARCHAR(20) NOT NULL,
  DESC_CC VARCHAR(100),
  AS_CC   CHAR(1),
  CONSTRAINT PK_CONTACONTABIL PRIMARY KEY (COD_CC)
);

CREATE TABLE CIDADE (
  NOME_CI VARCHAR(60) NOT NULL,
  UF_CI   CHAR(2) NOT NULL,
  CONSTRAINT PK_CIDADE PRIMARY KEY (NOME_CI, UF_CI)
);

CREATE TABLE UFS (
  UF_UF   CHAR(2) NOT NULL,
  DESC_UF VARCHAR(30),
  CONSTRAINT PK_UFS PRIMARY KEY (UF_UF)
);

/* Preventive maintenance, TIPO_MP A: action. */
CREATE TABLE MANUTENCAO_PREVENTIVA_TABELA (
  ID_MP        INTEGER NOT NULL,
  DESCRICAO_MP VARCHAR(100),
  TIPO_MP      CHAR(1),
  CONSTRAINT PK_MANUTENCAO_PREVENTIVA_TAB PRIMARY KEY (ID_MP)
);

/* Bank accounts, BANCO_CO is a code of TABELA number 50. */
CREATE TABLE CONTA (
  COD_CO       VARCHAR(10) NOT NULL,
  BANCO_CO     VARCHAR(10),
  AGENCIA_CO   VARCHAR(10),
  DIGITO_AG_CO VARCHAR(2),
  CONTA_CO     VARCHAR(20),
  DIGITO_CO_CO VARCHAR(2),
  DESCRICAO_CO VARCHAR(60),
  DESATIVA_CO  CHAR(1),
  FILIAL_CO    INTEGER,
  CONSTRAINT PK_CONTA PRIMARY KEY (COD_CO)
);

/* Cutting dies. */
CREATE TABLE FACA (
  COD_FC       VARCHAR(10) NOT NULL,
  DESCRICAO_FC VARCHAR(60),
  CONSTRAINT PK_FACA PRIMARY KEY (COD_FC)
);

/* Fiscal operation codes, one CFOP may repeat per branch. */
CREATE TABLE CFOP (
  CFOP_CF    VARCHAR(5) NOT NULL,
  NATOPER_CF VARCHAR(60)
);
CREATE INDEX IDX_CFOP_CFOP ON CFOP (CFOP_CF);

CREATE TABLE TIPO_DOCTO_FISCAL (
  COD_TD  VARCHAR(3) NOT NULL,
  DESC_TD VARCHAR(60),
  CONSTRAINT PK_TIPO_DOCTO_FISCAL PRIMARY KEY (COD_TD)
);

/* Reasons for blocking a sales order. */
CREATE TABLE PEDVENDA_BLOQUEIO (
  COD_PB  VARCHAR(3) NOT NULL,
  DESC_PB VARCHAR(60),
  CONSTRAINT PK_PEDVENDA_BLOQUEIO PRIMARY KEY (COD_PB)
);

/* Bank occurrence codes, per bank. */
CREATE TABLE OCORRBCO (
  BANCO_OC VARCHAR(3) NOT NULL,
  COD_OC   VARCHAR(3) NOT NULL,
  DESCR_OC VARCHAR(60),
  CONSTRAINT PK_OCORRBCO PRIMARY KEY (BANCO_OC, COD_OC)
);

/* Raw materials and fixed assets. */
CREATE TABLE MPRIMA (
  COD_MP  VARCHAR(10) NOT NULL,
  DESC_MP VARCHAR(100),
  CONSTRAINT PK_MPRIMA PRIMARY KEY (COD_MP)
);

CREATE TABLE MPRIMA_ATIVO_IMOB (
  MPRIMA_MA      VARCHAR(10) NOT NULL,
  COD_IDENTIF_MA VARCHAR(20)
);
CREATE INDEX IDX_MPRIMA_ATIVO_IMOB_MPRIMA ON MPRIMA_ATIVO_IMOB (MPRIMA_MA);

/* Consumer-potential (IPC) regions. */
CREATE TABLE TABELA_IPC_REGIAO (
  ID_RE        INTEGER NOT NULL,
  DESCRICAO_RE VARCHAR(60),
  CONSTRAINT PK_TABELA_IPC_REGIAO PRIMARY KEY (ID_RE)
);

CREATE TABLE TABELA_IPC_MICROREGIAO (
  ID_MI        INTEGER NOT NULL,
  DESCRICAO_MI VARCHAR(60),
  CONSTRAINT PK_TABELA_IPC_MICROREGIAO PRIMARY KEY (ID_MI)
);

CREATE TABLE TABELA_IPC_MESOREGIAO (
  ID_ME        INTEGER NOT NULL,
  DESCRICAO_ME VARCHAR(60),
  CONSTRAINT PK_TABELA_IPC_MESOREGIAO PRIMARY KEY (ID_ME)
);

/* Tax adjustment codes of the fiscal bookkeeping (C197). */
CREATE TABLE SPED_EFD_TAB_AJUSTE (
  COD_AJ         VARCHAR(10) NOT NULL,
  DESCR_COMPL_AJ VARCHAR(255),
  CONSTRAINT PK_SPED_EFD_TAB_AJUSTE PRIMARY KEY (COD_AJ)
);

CREATE TABLE PICTOGRAMA (
  ID_PI        INTEGER NOT NULL,
  DESCRICAO_PI VARCHAR(100),
  CONSTRAINT PK_PICTOGRAMA PRIMARY KEY (ID_PI)
);

CREATE TABLE MOTORISTA (
  ID_MT   INTEGER NOT NULL,
  NOME_MT VARCHAR(60),
  CONSTRAINT PK_MOTORISTA PRIMARY KEY (ID_MT)
);

/* Economic activities for the social-security contribution. */
CREATE TABLE ATIV_ECON_CONTPREV (
  CODIGO_AE VARCHAR(10) NOT NULL,
  DESC_AE   VARCHAR(255),
  CONSTRAINT PK_ATIV_ECON_CONTPREV PRIMARY KEY (CODIGO_AE)
);

CREATE TABLE PAIS (
  COD_PA  VARCHAR(5) NOT NULL,
  NOME_PA VARCHAR(60),
  CONSTRAINT PK_PAIS PRIMARY KEY (COD_PA)
);

CREATE TABLE PEDVENDA_ORIGEM (
  COD_OR  VARCHAR(3) NOT NULL,
  DESC_OR VARCHAR(60),
  CONSTRAINT PK_PEDVENDA_ORIGEM PRIMARY KEY (COD_OR)
);

/* E-commerce integrators and their profiles. */
CREATE TABLE E_INTEGRACAO (
  ID_IN   INTEGER NOT NULL,
  DESC_IN VARCHAR(60),
  CONSTRAINT PK_E_INTEGRACAO PRIMARY KEY (ID_IN)
);

CREATE TABLE E_PERFIL_INTEGRACAO (
  ID_PI        INTEGER NOT NULL,
  DESCRICAO_PI VARCHAR(60),
  CONSTRAINT PK_E_PERFIL_INTEGRACAO PRIMARY KEY (ID_PI)
);

CREATE TABLE EQUIPAMENTO_PROD (
  ID_EP   INTEGER NOT NULL,
  DESC_EP VARCHAR(60),
  CONSTRAINT PK_EQUIPAMENTO_PROD PRIMARY KEY (ID_EP)
);

/* Batch invoicing parameter sets and the invoicing series of the branches. */
CREATE TABLE NOTASAI_LOTE_PARAMETROS (
  ID_LP        INTEGER NOT NULL,
  DESCRICAO_LP VARCHAR(60),
  CONSTRAINT PK_NOTASAI_LOTE_PARAMETROS PRIMARY KEY (ID_LP)
);

CREATE TABLE FILIAL_SERIE_FAT (
  ID_FF           INTEGER NOT NULL,
  DESCRICAO_FF    VARCHAR(60),
  FILIAL_FF       INTEGER,
  SERIE_FISCAL_FF VARCHAR(3),
  SERIE_NS_FF     VARCHAR(3),
  CONSTRAINT PK_FILIAL_SERIE_FAT PRIMARY KEY (ID_FF)
);

/* Document kinds of receivables. */
CREATE TABLE TIPO_TITULO_CRED (
  COD_TP  VARCHAR(3) NOT NULL,
  DESC_TP VARCHAR(60),
  CONSTRAINT PK_TIPO_TITULO_CRED PRIMARY KEY (COD_TP)
);

/* Production defects. */
CREATE TABLE DEFEITOS (
  COD_DE  VARCHAR(5) NOT NULL,
  DESC_DE VARCHAR(60),
  CONSTRAINT PK_DEFEITOS PRIMARY KEY (COD_DE)
);

/* Collection portfolios of the banks. */
CREATE TABLE CARTEIRA (
  CODIGO_CA    VARCHAR(3) NOT NULL,
  BANCO_CA     VARCHAR(3),
  DESCRICAO_CA VARCHAR(60),
  CONSTRAINT PK_CARTEIRA PRIMARY KEY (CODIGO_CA)
);

CREATE TABLE FUNCIONARIO (
  CODIGO_FU VARCHAR(10) NOT NULL,
  NOME_FU   VARCHAR(60),
  CONSTRAINT PK_FUNCIONARIO PRIMARY KEY (CODIGO_FU)
);

COMMIT;

/* ------------------------------------------------------------------ */
/* Triggers and procedures                                             */
/* ------------------------------------------------------------------ */

SET TERM ^ ;

/* The station writes 0 for a new sector row, number it here. */
CREATE TRIGGER PRODUCAO_SETOR_BI FOR PRODUCAO_SETOR
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.ID_PS IS NULL OR NEW.ID_PS = 0) THEN
    NEW.ID_PS = NEXT VALUE FOR ID_PRODUCAO_SETOR;
END^

/* Untracked movements are written with code 0. */
CREATE TRIGGER PROD_ESTOQUE_MOV_BI FOR PROD_ESTOQUE_MOV
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.CODIGO_MV IS NULL OR NEW.CODIGO_MV = 0) THEN
    NEW.CODIGO_MV = NEXT VALUE FOR PROD_ESTOQUE_MOV_CODIGO;
END^

CREATE TRIGGER PROD_ESTOQUE_MOV_CXCOL_BI FOR PROD_ESTOQUE_MOV_CXCOL
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.ID_PC IS NULL OR NEW.ID_PC = 0) THEN
    NEW.ID_PC = NEXT VALUE FOR ID_PROD_ESTOQUE_MOV_CXCOL;
END^

CREATE TRIGGER REPORTS_ORDENACAO_BI FOR REPORTS_ORDENACAO
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.ID_RO IS NULL OR NEW.ID_RO = 0) THEN
    NEW.ID_RO = NEXT VALUE FOR ID_REPORTS_ORDENACAO;
END^

/*
  Change log: one row per call. Key, table, field, user, server time,
  value before, value after. The widths hold whatever the writers pass:
  they cut keys, users and values to 30, 20 and 100 characters, names of
  tables and fields are identifiers, and the texts of the station are
  well inside them.
*/
CREATE PROCEDURE GRAVALOG (
  CHAVE   VARCHAR(100),
  ARQ     VARCHAR(31),
  CAMPO   VARCHAR(50),
  USUARIO VARCHAR(30),
  DATA    TIMESTAMP,
  VRANT   VARCHAR(255),
  VRATU   VARCHAR(255))
AS
BEGIN
  INSERT INTO LOG_ALTERACOES (ID_LG, CHAVE_LG, ARQ_LG, CAMPO_LG, USUARIO_LG, DATA_LG, VRANT_LG, VRATU_LG)
  VALUES (NEXT VALUE FOR ID_LOG_ALTERACOES, :CHAVE, :ARQ, :CAMPO, :USUARIO, :DATA, :VRANT, :VRATU);
END^

SET TERM ; ^

COMMIT;
