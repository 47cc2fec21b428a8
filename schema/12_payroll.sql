-- Payroll: deduction lines, payroll periods and worker payments per work order,
-- as other modules read or write them. Payroll completes them.

-- A deduction line of an employee in a payroll run, or a deduction left by a
-- supplier invoice charged to an employee (COD_NMN 0 until a run adopts it).
CREATE TABLE IF NOT EXISTS NMN_DTA2 (
  COD_NMN INT NOT NULL DEFAULT 0,
  COD_FDC INT NOT NULL DEFAULT 0,
  COD_EMP INT NOT NULL DEFAULT 0,
  COD_PNMN INT NOT NULL DEFAULT 0,
  COD_PMES INT NOT NULL DEFAULT 0,
  DSC_DDC VARCHAR(70) NOT NULL DEFAULT '',
  COD_TCP INT NOT NULL DEFAULT 0,
  VAL_DDC DECIMAL(19,4) NOT NULL DEFAULT 0,
  VAL2_DDC DECIMAL(19,4) NOT NULL DEFAULT 0,
  COD_EDM INT NOT NULL DEFAULT 0,
  KEY COD_NMN (COD_NMN),
  KEY COD_FDC (COD_FDC),
  KEY COD_EMP (COD_EMP)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- A payroll period within a month, of one payroll type.
CREATE TABLE IF NOT EXISTS NMN_PNM (
  ID_PNM SMALLINT UNSIGNED NOT NULL DEFAULT 0,
  COD_TIP INT NOT NULL DEFAULT 0,
  DSC_PNM VARCHAR(16) NOT NULL DEFAULT '',
  PRIMARY KEY (ID_PNM)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- The amount paid for one work order inside a worker payment (COD_PGS).
CREATE TABLE IF NOT EXISTS PGS_DTA (
  COD_PGS INT NOT NULL DEFAULT 0,
  COD_ORD INT NOT NULL DEFAULT 0,
  VAL_PGS DECIMAL(19,4) NOT NULL DEFAULT 0,
  KEY COD_PGS (COD_PGS),
  KEY COD_ORD (COD_ORD)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;
