/*
  Many more boxes for a demo installation: generated orders of a busy
  packing line, for load tests, benchmarks and several stations at once.

  @ORDERS@ orders from number @FIRST_ORDER@ on (six digits with the leading
  zero, as the demo's own). Every fourth order is a ready-delivery order
  (type PE, its boxes enter the finished-goods stock), the others are
  customer orders (their boxes go to the production stock). Each order has
  three items with their size grids, each item its own ticket (100 orders
  share a programming) booked whole on assembly 04 and finishing 05, and
  twelve boxes with
  sub-ticket labels 01 to 12. Boxes 01 to 08 of every item were read two
  days ago on conveyor 01 (booked on sector 06, and for ready-delivery
  orders moved into the stock and tracked); boxes 09 to 12 are pending.

  Box codes follow the demo: order number without its leading zero, then
  the two-digit volume (01 to 36), so every box has a ten-digit sub-ticket
  label "1" + code + sub-ticket. The products are the demo's shoes of size
  ranges 01 and 02, whose boxes all map to size grid 03.

  The placeholders are replaced by whole numbers before the script runs.
*/

SET TERM ^ ;

EXECUTE BLOCK AS
  DECLARE O INTEGER;
  DECLARE I INTEGER;
  DECLARE V INTEGER;
  DECLARE PED VARCHAR(8);
  DECLARE ITEM VARCHAR(3);
  DECLARE PROG VARCHAR(6);
  DECLARE FICHA VARCHAR(4);
  DECLARE PROD VARCHAR(8);
  DECLARE TIPO VARCHAR(5);
  DECLARE CLI INTEGER;
  DECLARE SIZES VARCHAR(100);
  DECLARE CODE BIGINT;
  DECLARE MOV INTEGER;
  DECLARE READ_AT TIMESTAMP;
BEGIN
  O = @FIRST_ORDER@;
  WHILE (O < @FIRST_ORDER@ + @ORDERS@) DO
  BEGIN
    PED = LPAD(O, 6, '0');
    PROG = '9' || LPAD(O / 100, 5, '0');
    IF (MOD(O, 4) = 0) THEN
    BEGIN
      TIPO = 'PE';
      CLI = 1;
    END
    ELSE
    BEGIN
      TIPO = 'N';
      CLI = DECODE(MOD(O, 4), 1, 1250, 2, 2210, 3047);
    END
    UPDATE OR INSERT INTO PROGRAMACAO (NUM_PO, NOME_PO, LOTE_PO, FILIAL_PO)
      VALUES (:PROG, 'CARGA DE ESTEIRA', 'L' || :PROG, 1) MATCHING (NUM_PO);
    INSERT INTO PEDVENDA (NUM_PV, CODCLI_PV, FILIAL_PV, TIPO_PV) VALUES (:PED, :CLI, 1, :TIPO);
    I = 1;
    WHILE (I <= 3) DO
    BEGIN
      ITEM = LPAD(I, 3, '0');
      FICHA = LPAD(MOD(O, 100) * 3 + I, 4, '0');
      PROD = DECODE(MOD(O + I, 4), 0, '21001', 1, '31010', 2, '21002', '31020');
      SIZES = IIF(PROD STARTING WITH '2', '38 39 40 41 42 43', '34 35 36 37 38 39');
      INSERT INTO ITENSPV (PEDIDO_IT, ITEM_IT, PROD_IT, PADRON_IT, PROG_IT, FICHA_IT, SIT_IT, MARCA_IT, PRECO_IT)
        VALUES (:PED, :ITEM, :PROD, '001', :PROG, :FICHA, 'P', '01', 189.90);
      /* the item's grid: its twelve boxes of 01 02 03 03 02 01 pairs */
      INSERT INTO ITENSPVGRADE (PEDIDO_IT, ITEM_IT, TAM_IT, QTPED_IT) VALUES (:PED, :ITEM, SUBSTRING(:SIZES FROM 1 FOR 2), 12);
      INSERT INTO ITENSPVGRADE (PEDIDO_IT, ITEM_IT, TAM_IT, QTPED_IT) VALUES (:PED, :ITEM, SUBSTRING(:SIZES FROM 4 FOR 2), 24);
      INSERT INTO ITENSPVGRADE (PEDIDO_IT, ITEM_IT, TAM_IT, QTPED_IT) VALUES (:PED, :ITEM, SUBSTRING(:SIZES FROM 7 FOR 2), 36);
      INSERT INTO ITENSPVGRADE (PEDIDO_IT, ITEM_IT, TAM_IT, QTPED_IT) VALUES (:PED, :ITEM, SUBSTRING(:SIZES FROM 10 FOR 2), 36);
      INSERT INTO ITENSPVGRADE (PEDIDO_IT, ITEM_IT, TAM_IT, QTPED_IT) VALUES (:PED, :ITEM, SUBSTRING(:SIZES FROM 13 FOR 2), 24);
      INSERT INTO ITENSPVGRADE (PEDIDO_IT, ITEM_IT, TAM_IT, QTPED_IT) VALUES (:PED, :ITEM, SUBSTRING(:SIZES FROM 16 FOR 2), 12);
      INSERT INTO PRODUCAO (PROG_PR, FICHA_PR, QTDE_PR, FILIAL_EST_PR) VALUES (:PROG, :FICHA, 144, 1);
      INSERT INTO PRODUCAO_SETOR (ID_PS, PROG_PS, FICHA_PS, SUBFICHA_PS, SETOR_PS, TIPO_OPERACAO_SETOR_PS, TIPO_ATUALIZACAO_PS, DTSAIDA_PS, HORASAIDA_PS, QTDE_PS)
        VALUES (0, :PROG, :FICHA, '0000', '04', 'PRD', 'F', current_date - 4 + time '10:00', '10:00', 144);
      INSERT INTO PRODUCAO_SETOR (ID_PS, PROG_PS, FICHA_PS, SUBFICHA_PS, SETOR_PS, TIPO_OPERACAO_SETOR_PS, TIPO_ATUALIZACAO_PS, DTSAIDA_PS, HORASAIDA_PS, QTDE_PS)
        VALUES (0, :PROG, :FICHA, '0000', '05', 'PRD', 'F', current_date - 3 + time '15:00', '15:00', 144);
      V = 1;
      WHILE (V <= 12) DO
      BEGIN
        CODE = O * 100 + (I - 1) * 12 + V;
        READ_AT = IIF(V <= 8, DATEADD(V MINUTE TO current_date - 2 + time '09:00'), NULL);
        INSERT INTO CODCXCOLET (CODIGO_CX, PEDIDO_CX, ITEMPED_CX, VOLUME_CX, TALAO_CX, QTDEPAR_CX, NUMERACAO_CX, QTPARES_CX, DTGERA_CX, DTATUALIZ_CX, USUARIO_CX, ESTEIRA_CX)
          VALUES (:CODE, :PED, :ITEM, (:I - 1) * 12 + :V, :V, 12, :SIZES, '01 02 03 03 02 01',
                  current_date - 5 + time '08:00', :READ_AT, IIF(:V <= 8, 'SORVANE', NULL), IIF(:V <= 8, '01', NULL));
        IF (V <= 8) THEN
        BEGIN
          INSERT INTO PRODUCAO_SETOR (ID_PS, PROG_PS, FICHA_PS, SUBFICHA_PS, SETOR_PS, TIPO_OPERACAO_SETOR_PS, TIPO_ATUALIZACAO_PS, CODCXCOLET_PS, DTSAIDA_PS, HORASAIDA_PS, QTDE_PS)
            VALUES (0, :PROG, :FICHA, LPAD(:V, 4, '0'), '06', 'EMB', 'T', :CODE, :READ_AT, '09:00', 12);
          IF (TIPO = 'PE') THEN
          BEGIN
            MOV = GEN_ID(PROD_ESTOQUE_MOV_CODIGO, 1);
            INSERT INTO PROD_ESTOQUE_MOV (CODIGO_MV, DATA_MV, ENTSAI_MV, FILIAL_MV, PROD_MV, PADRON_MV, MARCA_MV, NUMERACAO_MV, GRADE_MV, QTDE_MV, MULTIPLICADOR_MV, QTPEND_MV, PRECO_MV, OBS_MV, USUARIO_MV, DOCTO_MV, CODIGO_CXCOLET_MV, PEDIDO_ENTRADA_MV, ITEMPED_ENTRADA_MV, PROG_MV, FICHA_MV)
              VALUES (:MOV, :READ_AT, 'E', 1, :PROD, '001', '01', IIF(:PROD STARTING WITH '2', '02', '01'), '03', 1, 1, 1, 189.90,
                      'ATUALIZACAO CAIXA COLETIVA CODIGO: ' || :CODE, 'SORVANE', 'ECXCOL', :CODE, :PED, :ITEM, :PROG, :FICHA);
            INSERT INTO PROD_ESTOQUE_MOV_CXCOL (ID_PC, CODIGO_PROD_ESTOQUE_MOV_PC, CODIGO_CODCXCOLET_PC, DATA_ENTRADA_PC)
              VALUES (0, :MOV, :CODE, :READ_AT);
          END
        END
        V = V + 1;
      END
      I = I + 1;
    END
    O = O + 1;
  END
END^

SET TERM ; ^

COMMIT;
