-- Inter-module posting: the bank ledger and the petty-cash ledger. Documents of
-- every module write their rows here through the posting routines; a document
-- has at most one row per movement type, found by (COD_TIP, COD_DOC).

-- Bank ledger: one row per document and movement type (LBN_TIP). DR_LBN is
-- money leaving the bank account, CR_LBN money entering it.
CREATE TABLE IF NOT EXISTS CBN_LBN (
  COD_CBN INT NOT NULL DEFAULT 0,
  FCH_LBN DATE NULL,
  COD_TIP SMALLINT UNSIGNED NOT NULL DEFAULT 0,
  COD_DOC INT NOT NULL DEFAULT 0,
  COD_REF INT NOT NULL DEFAULT 0,
  DR_LBN DECIMAL(19,4) NOT NULL DEFAULT 0,
  CR_LBN DECIMAL(19,4) NOT NULL DEFAULT 0,
  DSC_LBN VARCHAR(500) NOT NULL DEFAULT '',
  COD_EDM INT NOT NULL DEFAULT 0,
  KEY COD_DOC (COD_DOC, COD_TIP),
  KEY COD_CBN (COD_CBN, FCH_LBN)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Petty-cash ledger: one row per document and movement type: 1 a box's
-- opening amount (credit), 2 a replenishment (credit), 3 a disbursement (debit).
CREATE TABLE IF NOT EXISTS CJS_MOV (
  COD_CJS INT NOT NULL DEFAULT 0,
  FCH_MOV DATE NULL,
  COD_TIP SMALLINT UNSIGNED NOT NULL DEFAULT 0,
  COD_DOC INT NOT NULL DEFAULT 0,
  DR_MOV DECIMAL(19,4) NOT NULL DEFAULT 0,
  CR_MOV DECIMAL(19,4) NOT NULL DEFAULT 0,
  COD_EDM INT NOT NULL DEFAULT 0,
  KEY COD_DOC (COD_DOC, COD_TIP),
  KEY COD_CJS (COD_CJS, FCH_MOV)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;
