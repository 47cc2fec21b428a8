-- Customers and receivables: customers and salesmen as other modules read them.
-- Receivables completes them.

-- Customer (vehicle owner or billed customer). NCTP_CLT is the fiscal receipt
-- type of the customer's invoices (5: none).
CREATE TABLE IF NOT EXISTS DAT_CLT (
  ID_CLT INT NOT NULL AUTO_INCREMENT,
  IDC_DOC INT NOT NULL DEFAULT 0,
  NOM_CLT VARCHAR(50) NOT NULL DEFAULT '',
  DCL_CLT VARCHAR(13) NOT NULL DEFAULT '',
  NCTP_CLT SMALLINT UNSIGNED NOT NULL DEFAULT 0,
  COD_EDM INT NOT NULL DEFAULT 0,
  PRIMARY KEY (ID_CLT),
  KEY IDC_DOC (IDC_DOC),
  KEY NOM_CLT (NOM_CLT)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Salesman.
CREATE TABLE IF NOT EXISTS DAT_VND (
  ID_VND INT NOT NULL AUTO_INCREMENT,
  IDC_DOC INT NOT NULL DEFAULT 0,
  NOM_VND VARCHAR(50) NOT NULL DEFAULT '',
  PRIMARY KEY (ID_VND),
  KEY IDC_DOC (IDC_DOC)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;
