-- @ main window: database probe
SELECT NOME_EMPRESA FROM CONFIG

-- @ system context: server time !index
select cast('now' as timestamp) as DATA_SERVIDOR from CONFIG

-- @ system context: next generator value, tracked movement code !index
select gen_id(PROD_ESTOQUE_MOV_CODIGO, 1) from rdb$database

-- @ system context: engine version
SELECT rdb$get_context('SYSTEM', 'ENGINE_VERSION') as version from rdb$database

-- @ system context: representative acronym
Select SIGLAREP from CONFIG

-- @ system context: supplier synchronised
select count(*) QTDE_REG from SINC_FORNECEDORES where FORNECEDOR_SF = 125

-- @ parameters: read !index
select VALOR_PA from PARAM
where GRUPO_PA=:GRUPO
and PARAM_PA=:PARAM

-- @ parameters: insert
insert into PARAM (GRUPO_PA, PARAM_PA, VALOR_PA)
values (:GRUPO, :PARAM, :VALOR)

-- @ parameters: update !index
update PARAM set VALOR_PA=:VALOR
where GRUPO_PA=:GRUPO
and PARAM_PA=:PARAM

-- @ parameters: account format !index
select VALOR_PA from PARAM where GRUPO_PA='CONTA_CONTABIL' and PARAM_PA = 'FORMATO'

-- @ parameters: account format seed
insert into PARAM (GRUPO_PA, PARAM_PA, VALOR_PA) values (:GRUPO, :PARAM, :VALOR)

-- @ station: the order item locked first in a scan's transaction !index
select PEDIDO_IT from ITENSPV where PEDIDO_IT = :PEDIDO and ITEM_IT = :ITEM with lock

-- @ station: a column's type and length, for the settings that end up in it
select F.RDB$FIELD_TYPE as TIPO, F.RDB$CHARACTER_LENGTH as TAMANHO
from RDB$RELATION_FIELDS RF
join RDB$FIELDS F on F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE
where RF.RDB$RELATION_NAME = :TABELA and RF.RDB$FIELD_NAME = :CAMPO

-- @ station: sector list
select COD_SE, TIPO_OPERACAO_SE from SETOR order by COD_SE

-- @ station: day total of pairs !index
select SUM(CX.qtdepar_cx) AS TOTAL
from CODCXCOLET CX
where DTATUALIZ_CX>=:DTINI
and DTATUALIZ_CX<:DTFIM

-- @ station: day total of volumes !index
select count(*) AS TOTAL
from CODCXCOLET CX
where DTATUALIZ_CX>=:DTINI
and DTATUALIZ_CX<:DTFIM

-- @ station: day total of pairs, programming collection, conveyor, injection line !index
select SUM(CX.qtdepar_cx) AS TOTAL
from CODCXCOLET CX
left join ITENSPV IT on CX.PEDIDO_CX=IT.PEDIDO_IT and CX.ITEMPED_CX=IT.ITEM_IT
left join PROGRAMACAO on PROGRAMACAO.NUM_PO=IT.PROG_IT
where DTATUALIZ_CX>=:DTINI
and DTATUALIZ_CX<:DTFIM
and ESTEIRA_CX = 'E01'
and NOME_PO=:COLEC
and VOLUME_CX=9999

-- @ station: day total of volumes, product collection, conveyor with a quote !index
select count(*) AS TOTAL
from CODCXCOLET CX
left join ITENSPV IT on CX.PEDIDO_CX=IT.PEDIDO_IT and CX.ITEMPED_CX=IT.ITEM_IT
left join PRODUTO PR on PR.COD_PR=IT.PROD_IT
where DTATUALIZ_CX>=:DTINI
and DTATUALIZ_CX<:DTFIM
and ESTEIRA_CX = 'O''K'
and COLECAO_PR=:COLEC

-- @ station: box look-up !index
select CX.CODIGO_CX, CX.PEDIDO_CX, CX.ITEMPED_CX, CX.VOLUME_CX, CX.DTATUALIZ_CX, IT.PROD_IT, IT.PADRON_IT, PV.CODCLI_PV,CX.DATA_CANC_CX, IT.SIT_IT, CX.DTGERA_CX,
(select DESC_PR from PRODUTO PR where PR.COD_PR = IT.PROD_IT) as DESC_PR, PA.DESC_PP, CX.TALAO_CX, IT.PROG_IT, IT.FICHA_IT,
(select NOME_CL from CLIENTE CL where CL.COD_CL = PV.CODCLI_PV) as NOME_CL, PV.FILIAL_PV,
(CX.qtdepar_cx) AS QTPAR, pr.tamanho_pr, cx.numeracao_cx, cx.qtpares_cx, it.prog_it, it.ficha_it, it.marca_it, it.CODESTOQUE_IT, it.preco_it, PD.FILIAL_EST_PR,
PC.CODIGO_PROD_ESTOQUE_MOV_PC, PC.DATA_SAIDA_PC, PC.DATA_ENTRADA_PC
from CODCXCOLET CX
left join ITENSPV IT on CX.PEDIDO_CX = IT.PEDIDO_IT and CX.ITEMPED_CX = IT.ITEM_IT
left join PEDVENDA PV on PV.NUM_PV = IT.PEDIDO_IT
left join PRODUTO PR on pr.cod_pr = it.prod_it
left join PADRONIZ_PRODUTO PA on PA.PROD_PP = IT.PROD_IT and PA.PADRONIZ_PP = IT.PADRON_IT
left join PRODUCAO PD on PD.PROG_PR = IT.PROG_IT and PD.FICHA_PR = IT.FICHA_IT
left join PROD_ESTOQUE_MOV_CXCOL PC on PC.CODIGO_CODCXCOLET_PC = CX.CODIGO_CX and DATA_SAIDA_PC is null and CODIGO_PROD_ESTOQUE_MOV_SAI_PC is null
where CODIGO_CX=:COD

-- @ station: pending boxes of the order !index
select count(*) NumReg from codcxcolet c
where c.pedido_cx = :pedido and c.dtatualiz_cx is null

-- @ station: order type !index
select p.tipo_pv from pedvenda p where p.num_pv = :pedido

-- @ station: sectors of a sector group !index
SELECT COD_SE FROM SETOR WHERE SETOR_AGRUP_SE = :SETOR_AGRUP

-- @ station: product sectors !index
SELECT PS.CODIGO_SETOR_PS
FROM PRODUTO_SETOR PS
LEFT JOIN SETOR SE ON SE.COD_SE = PS.CODIGO_SETOR_PS
WHERE PS.CODIGO_PRODUTO_PS = :PROD
AND SE.SEQPROD_SE = 'S'

-- @ station: previous sectors booked for the ticket !index
select count(*) QTDE_REG from PRODUCAO_SETOR P
left join SETOR S on S.COD_SE = P.SETOR_PS
where P.PROG_PS = :PROG and P.FICHA_PS = :FICHA and ((SUBFICHA_PS=:SUBFICHA) or (SUBFICHA_PS='0000'))
and P.SETOR_PS in ('01','02')

-- @ station: ticket pairs read and pending !index
SELECT STATUS, SUM(QTDEPAR_CX) AS QTDE
FROM (SELECT CASE WHEN (CX.DTATUALIZ_CX IS NULL) THEN 'P' ELSE 'B' END AS STATUS, CX.QTDEPAR_CX FROM CODCXCOLET CX INNER JOIN ITENSPV IT ON IT.PEDIDO_IT = CX.PEDIDO_CX AND IT.ITEM_IT = CX.ITEMPED_CX WHERE IT.PROG_IT = :PROG AND IT.FICHA_IT = :FICHA AND CX.DATA_CANC_CX IS NULL)
GROUP BY 1

-- @ station: customer history !index
select c.hist_cl from cliente c where c.cod_cl = :codigo

-- @ station: mark box updated !index
update CODCXCOLET
set DTATUALIZ_CX=cast( 'NOW' as TIMESTAMP), USUARIO_CX=:USUARIO, ESTEIRA_CX=:ESTEIRA
where CODIGO_CX=:COD

-- @ station: unfinished items of the order !index
select count(*) as NumReg from itenspv i where i.pedido_it = :pedido
and i.sit_it not in ('L', 'C')

-- @ station: pending boxes of the item !index
select count(*) as QTDE
from codcxcolet c
where c.pedido_cx = :ped and c.itemped_cx = :item
and c.dtatualiz_cx is null

-- @ station: release order item !index
update itenspv i set i.sit_it = :sit
where i.pedido_it = :ped and i.item_it = :item

-- @ station: item situation change, stock entry !index
UPDATE ITENSPV I SET I.SIT_IT = :SIT,
DTESTOQUE_IT = :DATA
WHERE I.PEDIDO_IT = :PED AND I.ITEM_IT = :ITEM

-- @ station: item situation change, stock exit !index
UPDATE ITENSPV I SET I.SIT_IT = :SIT,
DTLIBERA_IT = :DATA
WHERE I.PEDIDO_IT = :PED AND I.ITEM_IT = :ITEM

-- @ station: write off unit boxes of the item !index
UPDATE CODCXUNIT C
SET DTBAIXA_CX=CAST('NOW' AS TIMESTAMP), ESTEIRA_CX=:ESTEIRA, SETOR_CX = :SETOR, FUNCIONARIO_CX = :FUNCIONARIO
WHERE C.PEDIDO_CX = :PEDIDO AND C.ITEM_CX = :ITEM AND C.DTBAIXA_CX IS NULL

-- @ station: production-sector row !index
select *
from PRODUCAO_SETOR
WHERE
PROG_PS=:PROG and
FICHA_PS=:FICHA and
SUBFICHA_PS=:SUBFICHA and
SETOR_PS=:SETOR

-- @ station: new production-sector row, as the resolver writes it
insert into PRODUCAO_SETOR (ID_PS, PROG_PS, FICHA_PS, SUBFICHA_PS, SETOR_PS, TIPO_OPERACAO_SETOR_PS,
  TIPO_ATUALIZACAO_PS, CODCXCOLET_PS, DTSAIDA_PS, HORASAIDA_PS, QTDE_PS)
values (0, :PROG_PS, :FICHA_PS, :SUBFICHA_PS, :SETOR_PS, :TIPO_OPERACAO_SETOR_PS,
  :TIPO_ATUALIZACAO_PS, :CODCXCOLET_PS, :DTSAIDA_PS, :HORASAIDA_PS, :QTDE_PS)

-- @ station: change log of an item situation
EXECUTE PROCEDURE GRAVALOG :CHAVE, :ARQ, :CAMPO, :USUARIO, :DATA, :VRANT, :VRATU

-- @ production validation: sector list
select COD_SE, NOME_SE, SETORANT_SE, RETORNO_EXTERNO_SE,
ORDEM_SE, SETOR_AGRUP_SE, SETOR_SAIDA_EXTERNO_SE,
TIPO_ATU_PRODUCAO_SETOR_SE, TIPO_OPERACAO_SE
from SETOR
where SEQPROD_SE='S'
order by ORDEM_SE

-- @ production validation: group members !index
SELECT cod_se FROM SETOR S WHERE S.setor_agrup_se = :SETOR_AGRUP

-- @ production validation: product sectors, filter form !index
SELECT PS.CODIGO_SETOR_PS FROM PRODUTO_SETOR PS
INNER JOIN SETOR SE ON SE.COD_SE = PS.CODIGO_SETOR_PS
WHERE PS.CODIGO_PRODUTO_PS = :PRODUTO AND SE.SEQPROD_SE = 'S'

-- @ production validation: product sectors, test form !index
SELECT PS.CODIGO_SETOR_PS FROM PRODUTO_SETOR PS
INNER JOIN SETOR SE ON SE.COD_SE = PS.CODIGO_SETOR_PS
WHERE PS.CODIGO_PRODUTO_PS = :PROD AND SE.SEQPROD_SE = 'S'

-- @ production validation: sector booked !index
select PROG_PS,FICHA_PS,SUBFICHA_PS,SETOR_PS
From Producao_Setor
Where PROG_PS ='000123'
And FICHA_PS = '0045'
And ((SUBFICHA_PS = '0007') or (SUBFICHA_PS = '0000'))
And SETOR_PS =  '05'

-- @ production validation: ticket exists !index
select PROG_PR, FICHA_PR, QTDE_PR
from PRODUCAO
where PROG_PR=:PROG
and FICHA_PR=:FICHA

-- @ production validation: whole ticket booked on the sector !index
select count(*) as NumReg from producao_setor ps where ps.prog_ps = :prog
and ps.ficha_ps = :ficha and ps.setor_ps = :setor and ps.subficha_ps = '0000'

-- @ production validation: sub-tickets booked on the sector !index
select count(*) as NumReg from producao_setor ps where ps.prog_ps = :prog
and ps.ficha_ps = :ficha and ps.setor_ps = :setor and ps.subficha_ps <> '0000'

-- @ production validation: sub-ticket exists !index
select PROG_PR, FICHA_PR, SUBFICHA_PR, sum(QTDE_PR) as QTDE
from SUBPROD
where PROG_PR=:PROG
and FICHA_PR=:FICHA
and SUBFICHA_PR=:SUBFICHA
group by PROG_PR, FICHA_PR, SUBFICHA_PR

-- @ production validation: box !index
select CX.PEDIDO_CX, CX.ITEMPED_CX, IT.PROG_IT, IT.FICHA_IT, CX.TALAO_CX, QTDEPAR_CX, IT.PROD_IT, IT.PADRON_IT,
       CX.DATA_CANC_CX,
       (select DESC_PR
        from PRODUTO PR
        where PR.COD_PR = IT.PROD_IT) as DESC_PROD,
       (select PA.DESC_PP
        from PADRONIZ_PRODUTO PA
        where PA.PROD_PP = IT.PROD_IT and
              PA.PADRONIZ_PP = IT.PADRON_IT) as DESC_PAD
from CODCXCOLET CX
inner join ITENSPV IT on IT.PEDIDO_IT = CX.PEDIDO_CX and IT.ITEM_IT = CX.ITEMPED_CX
where CODIGO_CX = :COD

-- @ production validation: plain row of the sub-ticket on the sector !index
select * from PRODUCAO_SETOR p where p.PROG_PS = :PROG
and p.FICHA_PS = :FICHA and p.SUBFICHA_PS = :SUBFICHA and p.SETOR_PS = :SETOR
and ((p.ID_SUBPROD_PS = 0) or (p.ID_SUBPROD_PS is null)) and ((p.CODCXCOLET_PS = 0) or (p.CODCXCOLET_PS is null)) and ((p.SUBPROD_MPRIMA_ID_PS = 0) or (p.SUBPROD_MPRIMA_ID_PS is null))

-- @ production validation: box or sub-production row of the sub-ticket on the sector !index
select * from PRODUCAO_SETOR p where p.PROG_PS = :PROG
and p.FICHA_PS = :FICHA and p.SUBFICHA_PS = :SUBFICHA and p.SETOR_PS = :SETOR
and ((p.CODCXCOLET_PS = :CODCXCOLET) or (p.ID_SUBPROD_PS > 0) or (p.SUBPROD_MPRIMA_ID_PS > 0))

-- @ production validation: ticket rows !index
select PS.*, SE.SETOR_AGRUP_SE as SETOR_AGRUP
from PRODUCAO_SETOR PS
left join SETOR SE on SE.COD_SE = PS.SETOR_PS
where PROG_PS=:PROG
and FICHA_PS=:FICHA

-- @ production validation: ticket rows of a sub-ticket !index
select PS.*, SE.SETOR_AGRUP_SE as SETOR_AGRUP
from PRODUCAO_SETOR PS
left join SETOR SE on SE.COD_SE = PS.SETOR_PS
where PROG_PS=:PROG
and FICHA_PS=:FICHA
and SUBFICHA_PS=:SUBFICHA

-- @ production validation: sectors of the booked sector's group !index
SELECT COD_SE
FROM SETOR S
WHERE S.SETOR_AGRUP_SE = :SETOR

-- @ station: branch of the reserved stock movement !index
SELECT P.FILIAL_MV FILIAL_PROD_ESTOQUE FROM PROD_ESTOQUE_MOV P WHERE P.CODIGO_MV = :COD_ESTOQUE

-- @ station: branch of the reserved stock record !index
SELECT P.FILIAL_ES FILIAL_PROD_ESTOQUE FROM PROD_ESTOQUE P WHERE P.CODIGO_ES = :COD_ESTOQUE

-- @ station: movement shape !index
select * from PROD_ESTOQUE_MOV
where CODIGO_MV=0

-- @ station: movements of the box !index
SELECT COUNT(*) QTDE_REG FROM PROD_ESTOQUE_MOV E WHERE E.CODIGO_CXCOLET_MV = :COD_CXCOLET

-- @ station: consume reservation !index
UPDATE PROD_ESTOQUE_MOV SET QTPEND_MV = QTPEND_MV - 1 WHERE CODIGO_MV = :COD_ESTOQUE

-- @ station: box tracking rows !index
select * from PROD_ESTOQUE_MOV_CXCOL where CODIGO_CODCXCOLET_PC=:COD_CXCOLET

-- @ station: released items of the order !index
select ITEM_IT, DTLIBERA_IT from ITENSPV
where PEDIDO_IT = :PEDIDO
and SIT_IT = 'L'

-- @ station: new stock movement, as the resolver writes it
insert into PROD_ESTOQUE_MOV (CODIGO_MV, DATA_MV, ENTSAI_MV, PROD_MV, PADRON_MV, MARCA_MV, NUMERACAO_MV,
  GRADE_MV, QTDE_MV, PRECO_MV, OBS_MV, USUARIO_MV, MULTIPLICADOR_MV, CODIGO_CXCOLET_MV, DOCTO_MV,
  FILIAL_MV, PEDIDO_ENTRADA_MV, ITEMPED_ENTRADA_MV, PEDIDO_SAIDA_MV, ITEMPED_SAIDA_MV, PROG_MV,
  FICHA_MV, QTPEND_MV, CODENT_MV)
values (:CODIGO_MV, :DATA_MV, :ENTSAI_MV, :PROD_MV, :PADRON_MV, :MARCA_MV, :NUMERACAO_MV,
  :GRADE_MV, :QTDE_MV, :PRECO_MV, :OBS_MV, :USUARIO_MV, :MULTIPLICADOR_MV, :CODIGO_CXCOLET_MV, :DOCTO_MV,
  :FILIAL_MV, :PEDIDO_ENTRADA_MV, :ITEMPED_ENTRADA_MV, :PEDIDO_SAIDA_MV, :ITEMPED_SAIDA_MV, :PROG_MV,
  :FICHA_MV, :QTPEND_MV, :CODENT_MV)

-- @ station: new box tracking row, as the resolver writes it
insert into PROD_ESTOQUE_MOV_CXCOL (ID_PC, CODIGO_PROD_ESTOQUE_MOV_PC, CODIGO_CODCXCOLET_PC, DATA_ENTRADA_PC)
values (0, :CODIGO_PROD_ESTOQUE_MOV_PC, :CODIGO_CODCXCOLET_PC, :DATA_ENTRADA_PC)

-- @ station: size ranges !index
select COD_TA, DESC_TA from TABELA where NUM_TA='22'

-- @ station: grid codes !index
select * from TABELA
where NUM_TA='28'
order by DESC_TA

-- @ station: new grid code, as the resolver writes it
insert into TABELA (NUM_TA, COD_TA, DESC_TA) values (:NUM_TA, :COD_TA, :DESC_TA)

-- @ stock entry: module setting !index
SELECT VALOR_PA FROM PARAM WHERE GRUPO_PA = :GRUPO AND PARAM_PA = :PARAM

-- @ stock entry: size lines of an order item !index
select IT.PEDIDO_IT, IT.ITEM_IT, IT.PROD_IT, IT.PADRON_IT, IT.PROG_IT, IT.FICHA_IT, G.TAM_IT, G.QTPED_IT,
       (SELECT PEDVENDA.FILIAL_PV FROM PEDVENDA WHERE PEDVENDA.NUM_PV = IT.PEDIDO_IT) FILIAL_PEDVENDA,
       (SELECT PROGRAMACAO.FILIAL_PO FROM PROGRAMACAO WHERE PROGRAMACAO.NUM_PO = IT.PROG_IT) FILIAL_PROGRAMACAO,
       ( select sum(EMP.QTDE_EMP)
         from PRODUCAO_ESTOQUE PE
         inner join ENTRADAMP EMP on EMP.FILIAL_EMP = PE.FILIAL_EMP_ES
                                 and EMP.FORNEC_EMP = PE.FORNEC_EMP_ES
                                 and EMP.SERIE_EMP = PE.SERIE_EMP_ES
                                 and EMP.DOCTO_EMP = PE.DOCTO_EMP_ES
                                 and EMP.ITEM_EMP = PE.ITEM_EMP_ES
                                 and EMP.ORDEM_EMP = PE.ORDEM_EMP_ES
                                 and EMP.TAMANHO_EMP = G.TAM_IT
         where PE.PEDIDO_ES = IT.PEDIDO_IT and PE.ITEM_PED_ES = IT.ITEM_IT
               and PE.STATUS_ES = 'A'
       ) as QTDE_JA_LANCADA
from ITENSPV IT
inner join ITENSPVGRADE G on G.PEDIDO_IT = IT.PEDIDO_IT and G.ITEM_IT = IT.ITEM_IT
where IT.PEDIDO_IT = :PED
and IT.ITEM_IT = :ITEM

-- @ stock entry: size line of a unit box
select IT.PEDIDO_IT, IT.ITEM_IT, IT.PROD_IT, IT.PADRON_IT, IT.PROG_IT, IT.FICHA_IT, G.TAM_IT, G.QTPED_IT,
       (SELECT PEDVENDA.FILIAL_PV FROM PEDVENDA WHERE PEDVENDA.NUM_PV = IT.PEDIDO_IT) FILIAL_PEDVENDA,
       (SELECT PROGRAMACAO.FILIAL_PO FROM PROGRAMACAO WHERE PROGRAMACAO.NUM_PO = IT.PROG_IT) FILIAL_PROGRAMACAO,
       ( select sum(EMP.QTDE_EMP)
         from PRODUCAO_ESTOQUE PE
         inner join ENTRADAMP EMP on EMP.FILIAL_EMP = PE.FILIAL_EMP_ES
                                 and EMP.FORNEC_EMP = PE.FORNEC_EMP_ES
                                 and EMP.SERIE_EMP = PE.SERIE_EMP_ES
                                 and EMP.DOCTO_EMP = PE.DOCTO_EMP_ES
                                 and EMP.ITEM_EMP = PE.ITEM_EMP_ES
                                 and EMP.ORDEM_EMP = PE.ORDEM_EMP_ES
                                 and EMP.TAMANHO_EMP = G.TAM_IT
         where PE.PEDIDO_ES = IT.PEDIDO_IT and PE.ITEM_PED_ES = IT.ITEM_IT
               and PE.STATUS_ES = 'A'
       ) as QTDE_JA_LANCADA
from ITENSPV IT
inner join ITENSPVGRADE G on G.PEDIDO_IT = IT.PEDIDO_IT and G.ITEM_IT = IT.ITEM_IT
where IT.PEDIDO_IT = :PED
and IT.ITEM_IT = :ITEM
and TAM_IT = :TAM

-- @ stock entry: size lines of a ticket
select IT.PEDIDO_IT, IT.ITEM_IT, IT.PROD_IT, IT.PADRON_IT, IT.PROG_IT, IT.FICHA_IT, G.TAM_IT, G.QTPED_IT,
       (SELECT PEDVENDA.FILIAL_PV FROM PEDVENDA WHERE PEDVENDA.NUM_PV = IT.PEDIDO_IT) FILIAL_PEDVENDA,
       (SELECT PROGRAMACAO.FILIAL_PO FROM PROGRAMACAO WHERE PROGRAMACAO.NUM_PO = IT.PROG_IT) FILIAL_PROGRAMACAO,
       ( select sum(EMP.QTDE_EMP)
         from PRODUCAO_ESTOQUE PE
         inner join ENTRADAMP EMP on EMP.FILIAL_EMP = PE.FILIAL_EMP_ES
                                 and EMP.FORNEC_EMP = PE.FORNEC_EMP_ES
                                 and EMP.SERIE_EMP = PE.SERIE_EMP_ES
                                 and EMP.DOCTO_EMP = PE.DOCTO_EMP_ES
                                 and EMP.ITEM_EMP = PE.ITEM_EMP_ES
                                 and EMP.ORDEM_EMP = PE.ORDEM_EMP_ES
                                 and EMP.TAMANHO_EMP = G.TAM_IT
         where PE.PEDIDO_ES = IT.PEDIDO_IT and PE.ITEM_PED_ES = IT.ITEM_IT
               and PE.STATUS_ES = 'A'
       ) as QTDE_JA_LANCADA
from ITENSPV IT
inner join ITENSPVGRADE G on G.PEDIDO_IT = IT.PEDIDO_IT and G.ITEM_IT = IT.ITEM_IT
where IT.PROG_IT = :PROG
and IT.FICHA_IT = :FICHA
and IT.SIT_IT in ('P','L') and ((IT.STATUS_IT = '') or (IT.STATUS_IT is null))

-- @ stock entry: unit box !index
select PROD_CX, PADRON_CX, TAM_CX, PROG_CX, FICHA_CX, PEDIDO_CX, ITEM_CX
from CODCXUNIT
where CODIGO_CX = :COD

-- @ stock entry: collective box !index
select PEDIDO_CX, ITEMPED_CX, NUMERACAO_CX, QTPARES_CX
from CODCXCOLET
where CODIGO_CX = :COD

-- @ stock entry: sub-production rows !index
select QTDE_PR, TAMA_PR from SUBPROD
where PROG_PR = :PROG
and FICHA_PR = :FICHA
and SUBFICHA_PR = :SUBFICHA

-- @ stock entry: stock item by code !index
SELECT ID_PI, DESCRICAO_PI FROM PROD_ITEM_ESTOQUE WHERE CODIGO_PI = '00012345.00001.36'

-- @ stock entry: stock item description !index
SELECT PR.DESC_PR, PR.DESCNF_PR,
(SELECT PP.DESC_PP FROM PADRONIZ_PRODUTO PP WHERE PP.PROD_PP = :PROD AND PP.PADRONIZ_PP = :PADRON) DESC_PADRON,
(SELECT F.EMISNOTA_FORMA_AGRUP_ITENS_FI FROM FILIAL F WHERE F.COD_FI = :FILIAL) FILIAL_FORMA_AGRUP_ITENS
FROM PRODUTO PR
WHERE PR.COD_PR = :PROD

-- @ stock entry: new stock item
insert into PROD_ITEM_ESTOQUE (ID_PI, PROD_PI, PADRON_PI, TAMANHO_PI, CODIGO_PI, DESCRICAO_PI,
  DATA_INCLUSAO_PI, STATUS_PI, USUARIO_INCLUSAO_PI)
values (:O_ID_PROD_ITEM_EST, :I_PROD, :I_PADRON, :I_TAMANHO, :V_CODIGO, :V_DESC_PROD_ITEM_EST,
  cast('now' as timestamp), 'A', 'AUTOMATICO')

-- @ stock entry: entry document line
insert into ENTRADAMP (FILIAL_EMP, FORNEC_EMP, DOCTO_EMP, SERIE_EMP, ITEM_EMP, ORDEM_EMP, DATA_EMP,
  TIPO_EMP, QTDE_EMP, PROD_EMP, PADRON_EMP, TAMANHO_EMP, MPRIMA_EMP, COR_EMP, USUARIO_EMP, PROG_EMP,
  FICHA_EMP, PRECO_EMP, PRREAL_EMP, PRMEDIO_EMP, DESCTO_EMP, DESPES_EMP, ATUEST_EMP, COMGRADE_EMP,
  CST_EMP, IPI_EMP, VRIPI_EMP, ICMS_EMP, VRICM_EMP, BASEICM_EMP, OUTROSICM_EMP, ISENTOSICM_EMP,
  BASEIPI_EMP, OUTROSIPI_EMP, ISENTOSIPI_EMP, GRADE_EMP, MOV_FISICA_EMP, ID_ESTOQUE_MOV_INT_EMP,
  ID_PROD_ITEM_ESTOQUE_EMP, REG_SPED_K280_EMP, REG_SPED_K280_MES_ANO_EMP)
values (:FILIAL_EMP, :FORNEC_EMP, :DOCTO_EMP, :SERIE_EMP, :ITEM_EMP, :ORDEM_EMP, :DATA_EMP,
  :TIPO_EMP, :QTDE_EMP, :PROD_EMP, :PADRON_EMP, :TAMANHO_EMP, 0, '', :USUARIO_EMP, :PROG_EMP,
  :FICHA_EMP, 0, 0, 0, 0, 0, 'N', 'N',
  '', 0, 0, 0, 0, 0, 0, 0,
  0, 0, 0, '', :MOV_FISICA_EMP, :ID_ESTOQUE_MOV_INT_EMP,
  :ID_PROD_ITEM_ESTOQUE_EMP, :REG_SPED_K280_EMP, :REG_SPED_K280_MES_ANO_EMP)

-- @ stock entry: production stock record
insert into PRODUCAO_ESTOQUE (ID_ES, DATA_ES, USUARIO_ES, PEDIDO_ES, ITEM_PED_ES, CODIGO_CXCOLET_ES,
  CODIGO_CXUNIT_ES, PROG_ES, FICHA_ES, SUBFICHA_ES, STATUS_ES, FILIAL_EMP_ES, FORNEC_EMP_ES,
  DOCTO_EMP_ES, SERIE_EMP_ES, ITEM_EMP_ES, ORDEM_EMP_ES, ID_ESTOQUE_MOV_INT_ES)
values (:ID_PRODUCAO_ESTOQUE, :DATA_LANC, :USUARIO, :PEDIDO, :ITEM_PED, :CODIGO_CXCOLET,
  :CODIGO_CXUNIT, :PROG, :FICHA, :SUBFICHA, 'A', :FILIAL_EMP, :FORNEC_EMP,
  :DOCTO_EMP, :SERIE_EMP, :ITEM_EMP, :ORDEM_EMP, :ID_ESTOQUE_MOV_INT)

-- @ stock entry: next production stock identifier !index
select gen_id(ID_PRODUCAO_ESTOQUE, 1) from rdb$database

-- @ stock entry: next stock item identifier !index
select gen_id(ID_PROD_ITEM_ESTOQUE, 1) from rdb$database

-- @ change log: server time
select CURRENT_TIMESTAMP from RDB$DATABASE

-- @ change log: one row
EXECUTE PROCEDURE GRAVALOG :CHAVE, :ARQ, :CAMPO, :USUARIO, :DATA, :VRANT, :VRATU

-- @ change log: primary key of a table
select idx.RDB$FIELD_NAME NOME_CAMPO
from RDB$RELATION_CONSTRAINTS tc
join RDB$INDEX_SEGMENTS idx on (idx.RDB$INDEX_NAME = tc.RDB$INDEX_NAME)
where tc.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'
and tc.RDB$RELATION_NAME = :NOME_TABELA
order by idx.RDB$FIELD_POSITION

-- @ reports: next layout code
select gen_id(COD_REPORTS, 1) as COD from RDB$DATABASE

-- @ reports: layouts of a screen
select CODIGO_RP, DESCRICAO_RP, PADRAO_RP, ORDEM_RP
from REPORTS
where FORMULARIO_RP = 'frmConsPedVenda_Resumo'
order by DESCRICAO_RP

-- @ reports: layout by code
select ARQUIVO_RP, ORDEM_RP from REPORTS where CODIGO_RP = :CODIGO

-- @ reports: base template by file name
select ARQUIVO_RP, ORDEM_RP from REPORTS where NOMEARQUIVO_RP = :NOMEARQUIVO

-- @ reports: layout row for saving
select * from REPORTS where CODIGO_RP = :CODIGO

-- @ reports: new layout, as the resolver writes it
insert into REPORTS (CODIGO_RP, DESCRICAO_RP, PADRAO_RP, FORMULARIO_RP, DTALTER_RP, SISTEMA_RP, USUARIO_RP,
  ARQUIVO_RP, ORDEM_RP)
values (:CODIGO_RP, :DESCRICAO_RP, 0, :FORMULARIO_RP, :DTALTER_RP, 5, :USUARIO_RP, :ARQUIVO_RP, :ORDEM_RP)

-- @ reports: sort orders of a layout
select * from REPORTS_ORDENACAO where COD_REPORTS_RO = :COD_REPORTS

-- @ reports: copy a sort order to a new layout
INSERT INTO REPORTS_ORDENACAO (ID_RO, COD_REPORTS_RO, FRX_USER_NAME_RO, ORDENACAO_RO) VALUES (0, 12, 'frxDBDataset1', 'PEDIDO_IT;ITEM_IT @DESC')

-- @ query components: bank agencies, agency filter
SELECT A.ID_AB, A.AGENCIA_AB, A.MUNICIPIO_AB, A.BANCO_AB, T.DESC_TA AS DESCBANCO
FROM AGENCIA_BANCARIA A
LEFT JOIN TABELA T ON T.NUM_TA = '50' AND T.COD_TA = A.BANCO_AB
WHERE
       A.AGENCIA_AB LIKE '%12%'

-- @ query components: bank agencies, bank and agency filters
SELECT A.ID_AB, A.AGENCIA_AB, A.MUNICIPIO_AB, A.BANCO_AB, T.DESC_TA AS DESCBANCO
FROM AGENCIA_BANCARIA A
LEFT JOIN TABELA T ON T.NUM_TA = '50' AND T.COD_TA = A.BANCO_AB
WHERE
       A.BANCO_AB = '001' AND
       A.AGENCIA_AB LIKE '%12%'

-- @ search: customers !index
SELECT cod_CL, nome_CL, cgc_CL, cidade_CL, uf_CL, rua_CL
FROM CLIENTE
WHERE UPPER(nome_CL) STARTING WITH UPPER(:TEXTO)
ORDER BY nome_CL

-- @ search: customers by code
SELECT cod_CL, nome_CL, cgc_CL, cidade_CL, uf_CL, rua_CL
FROM CLIENTE
WHERE cod_CL = :TEXTO
ORDER BY cod_CL

-- @ search: representatives
SELECT Cod_RE, Nome_RE, CNPJ_RE
FROM REPRESENTANTE
WHERE IDENTIFIC_RE IN ('R', 'G')
AND UPPER(Nome_RE) LIKE UPPER(:TEXTO)
ORDER BY Nome_RE

-- @ search: agents
SELECT Cod_RE, Nome_RE, CNPJ_RE
FROM REPRESENTANTE
WHERE IDENTIFIC_RE = 'P'
AND cod_RE = :TEXTO
ORDER BY cod_RE

-- @ search: managers
SELECT Cod_RE, Nome_RE, CNPJ_RE
FROM REPRESENTANTE
WHERE IDENTIFIC_RE = 'G'
ORDER BY cnpj_RE

-- @ search: suppliers
SELECT Codigo, CNPJ_FO, Nome, fantas_fo,Cidade, uf, Rua, Bairro
FROM FORNECEDOR
WHERE UPPER(nome) STARTING WITH UPPER(:TEXTO)
ORDER BY nome

-- @ search: carriers
SELECT Codigo, CNPJ_FO, Nome, fantas_fo, Cidade, uf, Rua, Bairro
FROM FORNECEDOR
WHERE TIPO_FO = 'TR'
AND codigo = :TEXTO
ORDER BY codigo

-- @ search: ledger accounts
select COD_CC, DESC_CC
from contacontabil
WHERE UPPER(cod_CC) STARTING WITH UPPER(:TEXTO)
ORDER BY cod_CC

-- @ search: production lots
select p.lote_po
from programacao p
WHERE UPPER(lote_po) STARTING WITH UPPER(:TEXTO)
group by p.lote_po
ORDER BY lote_po

-- @ search: sectors
select s.cod_se, s.nome_se
from setor s
WHERE UPPER(nome_se) STARTING WITH UPPER(:TEXTO)
ORDER BY nome_se

-- @ search: customer identifiers
select c.cod_cl, c.nome_cl, c.identificador_cl
from cliente c
WHERE UPPER(cod_cl) STARTING WITH UPPER(:TEXTO)
ORDER BY cod_cl

-- @ search: cities
select c.nome_ci, c.uf_ci
from cidade c
WHERE UPPER(uf_ci) STARTING WITH UPPER(:TEXTO)
ORDER BY uf_ci

-- @ search: states
select u.uf_uf, u.desc_uf
from ufs u
ORDER BY uf_uf

-- @ search: preventive maintenance actions
SELECT ID_MP, DESCRICAO_MP
FROM MANUTENCAO_PREVENTIVA_TABELA
WHERE TIPO_MP = 'A'
AND ID_MP = :TEXTO
ORDER BY ID_MP

-- @ search: bank accounts
SELECT cod_CO, desc_TA, agencia_CO, digito_AG_CO, conta_CO, digito_CO_CO, descricao_CO, desativa_CO
FROM Conta c, Tabela t WHERE c.banco_CO = t.cod_TA
AND t.num_TA = '50'
AND UPPER(desc_TA) STARTING WITH UPPER(:TEXTO)
ORDER BY desc_TA

-- @ search: bank accounts of the user's branches
SELECT cod_CO, desc_TA, agencia_CO, digito_AG_CO, conta_CO, digito_CO_CO, descricao_CO, desativa_CO
FROM Conta c, Tabela t WHERE c.banco_CO = t.cod_TA
AND t.num_TA = '50'
AND FILIAL_CO IN ('1', '3')
AND UPPER(cod_CO) STARTING WITH UPPER(:TEXTO)
ORDER BY cod_CO

-- @ search: cutting dies
SELECT cod_fc, descricao_fc
FROM faca
WHERE UPPER(descricao_fc) LIKE UPPER(:TEXTO)
ORDER BY descricao_fc

-- @ search: fiscal operation codes
SELECT distinct cfop_cf, natoper_cf
FROM cfop
WHERE UPPER(cfop_cf) STARTING WITH UPPER(:TEXTO)
ORDER BY cfop_cf

-- @ search: lasts
SELECT DESC_TA
FROM TABELA where NUM_TA = '10'
AND UPPER(DESC_TA) STARTING WITH UPPER(:TEXTO)
ORDER BY DESC_TA

-- @ search: fiscal document kinds
SELECT cod_td, desc_td
from tipo_docto_fiscal
WHERE UPPER(desc_td) STARTING WITH UPPER(:TEXTO)
ORDER BY desc_td

-- @ search: branches
SELECT COD_FI, NOME_FI
from  FILIAL
WHERE UPPER(NOME_FI) STARTING WITH UPPER(:TEXTO)
ORDER BY NOME_FI

-- @ search: branches of the user
SELECT COD_FI, NOME_FI
from  FILIAL
WHERE COD_FI IN ('1', '3')
AND UPPER(COD_FI) STARTING WITH UPPER(:TEXTO)
ORDER BY COD_FI

-- @ search: order blocking reasons
SELECT COD_PB, DESC_PB
from  PEDVENDA_BLOQUEIO
WHERE UPPER(DESC_PB) STARTING WITH UPPER(:TEXTO)
ORDER BY DESC_PB

-- @ search: bank occurrences
SELECT cod_OC, banco_OC, descr_OC
FROM OcorrBco
WHERE UPPER(banco_OC) STARTING WITH UPPER(:TEXTO)
ORDER BY banco_OC

-- @ search: fixed assets
SELECT A.MPRIMA_MA, A.COD_IDENTIF_MA, M.DESC_MP
FROM MPRIMA_ATIVO_IMOB A LEFT JOIN MPRIMA M ON M.COD_MP = A.MPRIMA_MA
WHERE UPPER(DESC_MP) LIKE UPPER(:TEXTO)
ORDER BY DESC_MP

-- @ search: IPC regions
SELECT ID_RE, DESCRICAO_RE
FROM TABELA_IPC_REGIAO
WHERE UPPER(DESCRICAO_RE) STARTING WITH UPPER(:TEXTO)
ORDER BY DESCRICAO_RE

-- @ search: IPC micro-regions
SELECT ID_MI, DESCRICAO_MI
FROM TABELA_IPC_MICROREGIAO
ORDER BY DESCRICAO_MI

-- @ search: IPC meso-regions
SELECT ID_ME, DESCRICAO_ME
FROM TABELA_IPC_MESOREGIAO
ORDER BY DESCRICAO_ME

-- @ search: C197 adjustments
SELECT COD_AJ, DESCR_COMPL_AJ
FROM SPED_EFD_TAB_AJUSTE
WHERE UPPER(COD_AJ) STARTING WITH UPPER(:TEXTO)
ORDER BY COD_AJ

-- @ search: pictograms
SELECT P.ID_PI, P.DESCRICAO_PI
FROM PICTOGRAMA P
WHERE ID_PI = :TEXTO
ORDER BY ID_PI

-- @ search: drivers
SELECT M.ID_MT, M.NOME_MT
FROM MOTORISTA M
WHERE UPPER(NOME_MT) STARTING WITH UPPER(:TEXTO)
ORDER BY NOME_MT

-- @ search: economic activities
SELECT M.CODIGO_AE, M.DESC_AE
FROM ATIV_ECON_CONTPREV M
WHERE UPPER(CODIGO_AE) STARTING WITH UPPER(:TEXTO)
ORDER BY CODIGO_AE

-- @ search: countries
SELECT COD_PA, NOME_PA
FROM PAIS
WHERE UPPER(NOME_PA) STARTING WITH UPPER(:TEXTO)
ORDER BY NOME_PA

-- @ search: order origins
SELECT COD_OR, DESC_OR
FROM PEDVENDA_ORIGEM
ORDER BY COD_OR

-- @ search: e-commerce integrators
SELECT I.ID_IN, I.DESC_IN
FROM E_INTEGRACAO I
WHERE ID_IN = :TEXTO
ORDER BY ID_IN

-- @ search: production equipment
SELECT ID_EP, DESC_EP
FROM EQUIPAMENTO_PROD
WHERE UPPER(DESC_EP) LIKE UPPER(:TEXTO)
ORDER BY DESC_EP

-- @ search: batch invoicing parameters
SELECT ID_LP, DESCRICAO_LP
FROM NOTASAI_LOTE_PARAMETROS
ORDER BY ID_LP

-- @ search: invoicing series of the branches
SELECT ID_FF, DESCRICAO_FF, FILIAL_FF, SERIE_FISCAL_FF, SERIE_NS_FF
FROM FILIAL_SERIE_FAT
WHERE FILIAL_FF = :TEXTO
ORDER BY FILIAL_FF

-- @ search: receivable document kinds
SELECT COD_TP, DESC_TP
FROM TIPO_TITULO_CRED
WHERE UPPER(DESC_TP) STARTING WITH UPPER(:TEXTO)
ORDER BY DESC_TP

-- @ search: defects
SELECT COD_DE, DESC_DE
FROM DEFEITOS
WHERE UPPER(COD_DE) STARTING WITH UPPER(:TEXTO)
ORDER BY COD_DE

-- @ search: analytic ledger accounts
select COD_CC, DESC_CC
from contacontabil
where as_cc = 'A'
AND UPPER(DESC_CC) STARTING WITH UPPER(:TEXTO)
ORDER BY DESC_CC

-- @ search: integrator profiles
SELECT ID_PI, DESCRICAO_PI
FROM E_PERFIL_INTEGRACAO
ORDER BY DESCRICAO_PI

-- @ search: portfolios
SELECT CODIGO_CA, BANCO_CA, DESCRICAO_CA
FROM CARTEIRA
WHERE UPPER(BANCO_CA) STARTING WITH UPPER(:TEXTO)
ORDER BY BANCO_CA

-- @ search: employees
SELECT CODIGO_FU, NOME_FU
FROM FUNCIONARIO
WHERE UPPER(NOME_FU) STARTING WITH UPPER(:TEXTO)
ORDER BY NOME_FU

-- @ search: general code table by description !index
select COD_TA, DESC_TA
from TABELA
where NUM_TA = :NUM_TA and DESC_TA like cast(:TEXTO as varchar(8191))
order by DESC_TA

-- @ search: one table by one column
select COD_CL, NOME_CL
from CLIENTE
where NOME_CL like cast(:TEXTO as varchar(8191))
order by NOME_CL

-- @ search: customers to select
select COD_CL, NOME_CL, CIDADE_CL, UF_CL
from CLIENTE
where NOME_CL like cast(:TEXTO as varchar(8191))
order by NOME_CL

-- @ search: customers to select by code !index
select COD_CL, NOME_CL, CIDADE_CL, UF_CL
from CLIENTE
where COD_CL = :TEXTO
order by NOME_CL

-- @ search editor: general table code's description !index
select DESC_TA, COD_TA from TABELA where COD_TA like cast(:CODIGO as varchar(8191)) escape '\'
 and num_ta = :NUM_TA

-- @ search editor: general table code check !index
select count(*) as NumReg from TABELA where COD_TA like cast(:CODIGO as varchar(8191)) escape '\'
 and num_ta = :NUM_TA

-- @ search editor: state's description
select DESC_UF, UF_UF from UFS where UF_UF like cast(:CODIGO as varchar(8191)) escape '\'

-- @ search editor: state check
select count(*) as NumReg from UFS where UF_UF like cast(:CODIGO as varchar(8191)) escape '\'

-- @ e-mail: all customer addresses
select EMAIL_CL EMAIL from CLIENTE where (EMAIL_CL is not null) or (EMAIL_CL <> '')

-- @ e-mail: all supplier addresses
select E_MAIL EMAIL from FORNECEDOR where (E_MAIL is not null) or (E_MAIL <> '')

-- @ e-mail: all representative addresses
select EMAIL_RE EMAIL from REPRESENTANTE where (EMAIL_RE is not null) or (EMAIL_RE <> '')

-- @ e-mail: supplier search
SELECT Codigo, NOME, E_MAIL
FROM Fornecedor
WHERE UPPER(E_MAIL) LIKE UPPER('%@ACME%')
ORDER BY E_MAIL

-- @ e-mail: representative search
SELECT distinct nome_RE, FANTASIA_RE, EMAIL_RE, cod_RE
FROM Representante
order by NOME_RE

-- @ registry update: current customer registration
SELECT NOME_CL AS NOME, INSC_CL AS IE, RUA_CL AS RUA, BAIRRO_CL AS BAIRRO, CEP_CL AS CEP, CIDADE_CL AS CIDADE, UF_CL AS UF,
FONE_CL AS FONE, ENDER_NUMERO_CL AS NUMERO, ENDER_COMPL_CL AS COMPL, REGIME_TRIBUTARIO_CL AS RTRIB, EMAIL_CL as EMAIL
FROM CLIENTE
WHERE COD_CL = :CODIGO

-- @ registry update: current supplier registration
SELECT NOME, INSCRESTADUAL AS IE, RUA, BAIRRO, CEP, CIDADE, UF, FONE, ENDER_NUMERO_FO AS NUMERO, ENDER_COMPL_FO AS COMPL, REGIME_TRIBUTARIO_FO AS RTRIB, E_MAIL as EMAIL
FROM FORNECEDOR
WHERE CODIGO = :CODIGO

-- @ order totals: company name
SELECT NOME_EMPRESA FROM CONFIG

-- @ order totals: rounding of the item percentage !index
select VALOR_PA from PARAM where GRUPO_PA = 'ITENSPV' and PARAM_PA = 'ARREDONDAR_CALC_PERC_DESCTO'

-- @ order totals: order !index
SELECT P.DESCTO_PV, P.VRDESCTO_PV, P.PDESCTO_TAB_PV, P.DESCTO_APROVADO_PV, P.PABAT_TAB_PV, P.VRABAT_TAB_PV, P.APLICAR_VR_DESCTO_PROMOCAO_PV,
(SELECT SUM(I.preco_it * ( SELECT SUM(G.qtped_it) FROM ITENSPVGRADE G WHERE G.pedido_it = I.pedido_it AND G.item_it = I.item_it))
FROM ITENSPV I WHERE I.pedido_it = P.num_pv AND I.SIT_IT <> 'C' AND (I.STATUS_IT <> 'C' OR I.STATUS_IT IS NULL)) AS TOTAL_PEDIDO,
(SELECT SUM(I.preco_bruto_it * ( SELECT SUM(G.qtped_it) FROM ITENSPVGRADE G WHERE G.pedido_it = I.pedido_it AND G.item_it = I.item_it))
FROM ITENSPV I WHERE I.pedido_it = P.num_pv AND I.SIT_IT <> 'C' AND (I.STATUS_IT <> 'C' OR I.STATUS_IT IS NULL)) AS TOTAL_PEDIDO_BRUTO
FROM PEDVENDA P WHERE P.num_pv = :pedido

-- @ order totals: items of the order !index
SELECT I.ITEM_IT, I.VRDESCTO_IT, I.PDESCTO_IT, I.PRECO_IT, I.PRECO_BRUTO_IT, I.SIT_IT, I.STATUS_IT, I.NF_IT, I.MULTGRADE_IT, I.VR_DESCTO_COMIS_IT, I.VR_DESCTO_PROMOCAO_IT,
(SELECT SUM(G.QTPED_IT) FROM ITENSPVGRADE G WHERE G.PEDIDO_IT = I.PEDIDO_IT AND G.ITEM_IT = I.ITEM_IT) AS TOTAL_PARES,
(SELECT COUNT(*) FROM ITENSPV_EMBALAGEM E WHERE E.PEDIDO_IT = I.PEDIDO_IT AND E.ITEM_IT = I.ITEM_IT) AS TOTAL_EMB
FROM ITENSPV I WHERE I.PEDIDO_IT = :PEDIDO

-- @ order totals: open items to reprocess
SELECT PEDIDO_IT, ITEM_IT
FROM ITENSPV I
WHERE I.SIT_IT IN ('N','P','L','R','A') AND ((I.STATUS_IT IS NULL) or (I.STATUS_IT = '')) AND I.PEDIDO_IT <> ''
order by PEDIDO_IT, ITEM_IT

-- @ order totals: open items to reprocess, counted for the progress display
Select count(*) as registros from (SELECT PEDIDO_IT, ITEM_IT
FROM ITENSPV I
WHERE I.SIT_IT IN ('N','P','L','R','A') AND ((I.STATUS_IT IS NULL) or (I.STATUS_IT = '')) AND I.PEDIDO_IT <> ''
order by PEDIDO_IT, ITEM_IT)

-- @ order totals: store the net price !index
UPDATE ITENSPV
SET PRLIQ_IT = :PRLIQ
WHERE PEDIDO_IT = :PEDIDO
AND ITEM_IT = :ITEM

-- @ e-mail: customers with an address
select EMAIL_CL EMAIL from CLIENTE where (EMAIL_CL is not null) and (EMAIL_CL <> '')

-- @ e-mail: suppliers with an address
select E_MAIL EMAIL from FORNECEDOR where (E_MAIL is not null) and (E_MAIL <> '')

-- @ e-mail: representatives with an address
select EMAIL_RE EMAIL from REPRESENTANTE where (EMAIL_RE is not null) and (EMAIL_RE <> '')

-- @ reports: layouts of a screen !index
select CODIGO_RP, DESCRICAO_RP, PADRAO_RP from REPORTS where FORMULARIO_RP = :FORMULARIO order by DESCRICAO_RP

-- @ reports: layout by code !index
select CODIGO_RP, DESCRICAO_RP, ARQUIVO_RP, ORDEM_RP, PADRAO_RP from REPORTS where CODIGO_RP = :CODIGO

-- @ reports: base template by file name !index
select CODIGO_RP, DESCRICAO_RP, ARQUIVO_RP, ORDEM_RP, PADRAO_RP from REPORTS where NOMEARQUIVO_RP = :NOME

-- @ reports: sort orders of a layout !index
select ID_RO, FRX_USER_NAME_RO, ORDENACAO_RO from REPORTS_ORDENACAO where COD_REPORTS_RO = :CODIGO order by ID_RO

-- @ reports: sort order appended
insert into REPORTS_ORDENACAO (ID_RO, COD_REPORTS_RO, FRX_USER_NAME_RO, ORDENACAO_RO) values (0, :CODIGO, :NOME, :ORDEM)

-- @ reports: sort order changed !index
update REPORTS_ORDENACAO set ORDENACAO_RO = :ORDEM where ID_RO = :ID

-- @ reports: sort orders copied to a new layout
insert into REPORTS_ORDENACAO (ID_RO, COD_REPORTS_RO, FRX_USER_NAME_RO, ORDENACAO_RO) select 0, :NOVO, FRX_USER_NAME_RO, ORDENACAO_RO from REPORTS_ORDENACAO where COD_REPORTS_RO = :ORIGEM

-- @ demo installation: the station's report
insert into REPORTS (CODIGO_RP, DESCRICAO_RP, ARQUIVO_RP, FORMULARIO_RP, PADRAO_RP, DTALTER_RP, SISTEMA_RP, USUARIO_RP) values (gen_id(COD_REPORTS, 1), :DESCRICAO, :ARQUIVO, :FORMULARIO, 1, current_timestamp, 5, 'SORVANE')

-- @ reports: copied sort order changed while designing
update REPORTS_ORDENACAO set ORDENACAO_RO = :ORDEM where COD_REPORTS_RO = :CODIGO and FRX_USER_NAME_RO = :NOME

-- @ reports: layout saved as new
insert into REPORTS (CODIGO_RP, DESCRICAO_RP, PADRAO_RP, FORMULARIO_RP, DTALTER_RP, SISTEMA_RP, USUARIO_RP, ARQUIVO_RP, ORDEM_RP) values (:CODIGO, :DESCRICAO, 0, :FORMULARIO, :DTALTER, 5, :USUARIO, :ARQUIVO, :ORDEM)

-- @ reports: layout overwritten !index
update REPORTS set ARQUIVO_RP = :ARQUIVO, ORDEM_RP = :ORDEM, DTALTER_RP = :DTALTER, USUARIO_RP = :USUARIO where CODIGO_RP = :CODIGO

-- @ reports: the conveyor's boxes of the day with each order's pairs
select CX.PEDIDO_CX as PEDIDO, CX.CODIGO_CX as CAIXA, CX.QTDEPAR_CX as PARES, CX.DTATUALIZ_CX as LIDA, sum(CX.QTDEPAR_CX) over (partition by CX.PEDIDO_CX) as TOTAL_PEDIDO from CODCXCOLET CX where CX.DTATUALIZ_CX >= :DTINI and CX.DTATUALIZ_CX < :DTFIM and CX.ESTEIRA_CX = :ESTEIRA order by CX.PEDIDO_CX, CX.CODIGO_CX

-- @ registry update: current customer registration !index
SELECT NOME_CL AS NOME, INSC_CL AS IE, RUA_CL AS RUA, BAIRRO_CL AS BAIRRO, CEP_CL AS CEP, CIDADE_CL AS CIDADE, UF_CL AS UF, FONE_CL AS FONE, ENDER_NUMERO_CL AS NUMERO, ENDER_COMPL_CL AS COMPL, REGIME_TRIBUTARIO_CL AS RTRIB, EMAIL_CL as EMAIL FROM CLIENTE WHERE COD_CL = :CODIGO 

-- @ registry update: current supplier registration !index
SELECT NOME, INSCRESTADUAL AS IE, RUA, BAIRRO, CEP, CIDADE, UF, FONE, ENDER_NUMERO_FO AS NUMERO, ENDER_COMPL_FO AS COMPL, REGIME_TRIBUTARIO_FO AS RTRIB, E_MAIL as EMAIL FROM FORNECEDOR WHERE CODIGO = :CODIGO 

-- @ registry update: customer's CNPJ !index
select CGC_CL from CLIENTE where COD_CL = :CODIGO

-- @ registry update: supplier's CNPJ !index
select CNPJ_FO from FORNECEDOR where CODIGO = :CODIGO

-- @ registry update: customer row saved !index
select C.NOME_CL, C.RUA_CL, C.BAIRRO_CL, C.CEP_CL, C.CIDADE_CL, C.UF_CL, C.FONE_CL, C.ENDER_NUMERO_CL, C.ENDER_COMPL_CL,
       C.INSC_CL, C.REGIME_TRIBUTARIO_CL, C.COD_CL, C.EMAIL_CL
from CLIENTE C
where C.COD_CL = :CODIGO  

-- @ registry update: supplier row saved !index
select F.NOME, F.RUA, F.BAIRRO, F.CEP, F.CIDADE, F.UF, F.FONE, F.ENDER_NUMERO_FO, F.ENDER_COMPL_FO, F.INSCRESTADUAL,
       F.REGIME_TRIBUTARIO_FO, F.CODIGO, f.E_MAIL
from FORNECEDOR F
where F.CODIGO = :CODIGO   

-- @ tax-code table: sections
select * from TABELA_TIPI
where TIPO_TT = 'S'
order by CODIGO_TT

-- @ tax-code table: items of a section
select * from TABELA_TIPI
where CODIGO_TT like :COD
and TIPO_TT='I'
order by CODIGO_TT

-- @ tax-code table: known codes
select CODIGO_TT from TABELA_TIPI

-- @ tax-code table: code insertion
update or insert into TABELA_TIPI (CODIGO_TT, DESC_COMPLETA_TT, DESC_TT, TIPO_TT)
values (:CODIGO, :DESC_COMPLETA, :DESC, :TIPO)
matching (CODIGO_TT)

-- @ tax-code table: unit of taxation !index
update TABELA_TIPI
set UN_TRIB_TT = :UN_TRIB,
DESC_UN_TRIB_TT = :DESC_UN
where CODIGO_TT = :NCM

-- @ e-mail: the chosen customer's address !index
select EMAIL_CL from CLIENTE where COD_CL = :COD
