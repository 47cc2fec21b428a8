-- Workshop orders: the code tables of payment terms, currencies and two-letter
-- states that other modules' data modules open. The workshop completes them.

-- Payment terms; 1 is cash, any other credit of TMP_CND days.
CREATE TABLE IF NOT EXISTS DAT_CND (
  ID_CND SMALLINT UNSIGNED NOT NULL DEFAULT 0,
  DSC_CND VARCHAR(25) NOT NULL DEFAULT '',
  TMP_CND INT NOT NULL DEFAULT 0,
  PRIMARY KEY (ID_CND)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

INSERT IGNORE INTO DAT_CND (ID_CND, DSC_CND, TMP_CND) VALUES
  (1, 'Contado', 0),
  (2, 'Credito 30 dias', 30);

-- Currencies; 0 is the local currency.
CREATE TABLE IF NOT EXISTS DAT_MND (
  ID_MND SMALLINT UNSIGNED NOT NULL DEFAULT 0,
  DSC_MND VARCHAR(5) NOT NULL DEFAULT '',
  DSC2_MND VARCHAR(7) NOT NULL DEFAULT '',
  SBL_MND VARCHAR(3) NOT NULL DEFAULT '',
  PRIMARY KEY (ID_MND)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

INSERT IGNORE INTO DAT_MND (ID_MND, DSC_MND, DSC2_MND, SBL_MND) VALUES
  (0, 'Peso', 'Pesos', 'RD$'),
  (1, 'Dolar', 'Dolares', 'US$');

-- Two-letter states; opened by the data modules, read by none.
CREATE TABLE IF NOT EXISTS EST_BLN (
  ID_EST SMALLINT UNSIGNED NOT NULL DEFAULT 0,
  DSC_EST VARCHAR(2) NOT NULL DEFAULT '',
  DSC2_EST VARCHAR(9) NOT NULL DEFAULT '',
  PRIMARY KEY (ID_EST)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;
