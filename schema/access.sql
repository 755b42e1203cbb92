/*
  Sorvane - access database: users, user groups and the branches each
  user may work in.

  Firebird 3, dialect 3, database created beforehand with default
  character set UTF8, same script rules as erp.sql.
*/

/* ------------------------------------------------------------------ */
/* Users                                                               */
/* ------------------------------------------------------------------ */

/*
  NOME_US is the login name (the user name recorded by every writer of
  the ERP). NOME_COMPLETO_US and EMAIL_US identify the user as requester
  of support tickets.
*/
CREATE TABLE USUARIOS (
  NOME_US          VARCHAR(30) NOT NULL,
  NOME_COMPLETO_US VARCHAR(100),
  EMAIL_US         VARCHAR(200),
  CONSTRAINT PK_USUARIOS PRIMARY KEY (NOME_US)
);

/* ------------------------------------------------------------------ */
/* Groups                                                              */
/* ------------------------------------------------------------------ */

/* Groups are looked up by description (FAST_REPORT, ...). */
CREATE TABLE GRUPOS (
  CODIGO_GR VARCHAR(20) NOT NULL,
  DESC_GR   VARCHAR(60),
  CONSTRAINT PK_GRUPOS PRIMARY KEY (CODIGO_GR)
);
CREATE INDEX IDX_GRUPOS_DESC ON GRUPOS (DESC_GR);

/* ------------------------------------------------------------------ */
/* Branch permissions                                                  */
/* ------------------------------------------------------------------ */

/* Branches a user may work in, one row per user and branch. */
CREATE TABLE FILIAL_USUARIOS (
  USUARIO_FU VARCHAR(30) NOT NULL,
  FILIAL_FU  INTEGER NOT NULL,
  CONSTRAINT PK_FILIAL_USUARIOS PRIMARY KEY (USUARIO_FU, FILIAL_FU)
);

COMMIT;
