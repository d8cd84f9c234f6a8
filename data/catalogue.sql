-- The drive and motor catalogue of the setup tool. Built into zazudedazava.sqlite
-- beside the program at build time. Rows are ours; the tables and columns are what
-- the program reads. Invariants (checked by the catalogue tests): serial drives have
-- [Index] 0, 1, 2 ... and Ethernet drives 100, 101 ... without gaps; a model number
-- names one model within each group; every picture named here is listed in
-- data/catalogue-pictures.txt and has a [LineCoords] row.
PRAGMA foreign_keys = OFF;
BEGIN TRANSACTION;

CREATE TABLE [Drives] (
  [Index]          INTEGER PRIMARY KEY,  -- serial list 0..99, Ethernet list 100 and up
  [Drive Model]    TEXT NOT NULL,
  [ModelNum]       INTEGER NOT NULL,
  [Volts]          INTEGER,
  [Encoder Dialog] TEXT,                 -- 'Y' / 'N'
  [FlexIO]         TEXT,                 -- 'Y' = configurable I/O points
  [Enet List]      TEXT,                 -- 'Y' = Ethernet model
  [EIP Drive]      TEXT,                 -- 'Y' = EtherNet/IP model
  [Motion Options] TEXT,                 -- markers VEL PD Z VX IP CANOPEN
  [DriveClass]     TEXT,
  [Background]     TEXT,                 -- picture; empty = the sub-model's picture
  [Max Current]    REAL                  -- A
);

INSERT INTO [Drives] ([Index], [Drive Model], [ModelNum], [Volts], [Encoder Dialog], [FlexIO], [Enet List], [EIP Drive], [Motion Options], [DriveClass], [Background], [Max Current]) VALUES
  (0, 'ZQ2-24S', 20, 24, 'N', 'N', 'N', 'N', 'VEL PD', 'GIR', 'zq-gir.jpg', 2.0),
  (1, 'ZQ3-48S', 21, 48, 'N', 'N', 'N', 'N', 'VEL PD', 'GIR', 'zq-gir.jpg', 3.0),
  (2, 'ZQ2-24-Vx', 22, 24, 'Y', 'N', 'N', 'N', 'VEL PD VX', 'ZVx', 'zq-zvx.jpg', 2.0),
  (3, 'ZQ2-24-Z', 23, 24, 'Y', 'N', 'N', 'N', 'VEL PD Z', 'ZVx', 'zq-zvx.jpg', 2.0),
  (4, 'ZQ5-48-Vx', 24, 48, 'Y', 'N', 'N', 'N', 'VEL PD VX Z', 'ZVx', 'zq-zvx.jpg', 5.0),
  (5, 'ZQ5-48-Z', 25, 48, 'Y', 'N', 'N', 'N', 'VEL PD Z', 'ZVx', 'zq-zvx.jpg', 5.0),
  (6, 'ZQ2-24D', 26, 24, 'N', 'N', 'N', 'N', 'VEL PD', 'GIR', 'zq-gir.jpg', 2.0),
  (7, 'ZQ7-80-Vx', 27, 80, 'Y', 'N', 'N', 'N', 'VEL PD VX', 'ZVx', 'zq-zvx-80.jpg', 7.0),
  (8, 'ZQ2-24-IP', 28, 24, 'N', 'N', 'N', 'N', 'VEL PD IP', 'IP', 'zq-ip', 2.0),
  (9, 'ZQ10-80-Z', 29, 80, 'Y', 'N', 'N', 'N', 'VEL PD Z VX', 'ZVx', 'zq-zvx-80.jpg', 10.0),
  (10, 'PEX2-24', 34, 24, 'N', 'N', 'N', 'N', 'PD', 'GIR', 'pex.jpg', 2.0),
  (11, 'PEX5-48', 35, 48, 'N', 'N', 'N', 'N', 'PD', 'GIR', 'pex.jpg', 5.0),
  (12, 'ZQ5-48-CAN', 41, 48, 'Y', 'N', 'N', 'N', 'VEL PD CANOPEN', 'ZVxCANopen', 'zq-can.jpg', 5.0),
  (13, 'ZQ10-80-CAN', 42, 80, 'N', 'N', 'N', 'N', 'VEL PD CANOPEN', 'ZVxCANopen', 'zq-can-noenc.jpg', 10.0),
  (14, 'KEVA5-48', 43, 48, 'Y', 'N', 'N', 'N', 'VEL PD', 'KEVA5', 'keva5.jpg', 5.0),
  (15, 'KEVA5-48-Z', 44, 48, 'Y', 'N', 'N', 'N', 'VEL PD Z', 'KEVA5', 'keva5.jpg', 5.0),
  (16, 'ZQ3-120-Vx', 45, 120, 'Y', 'N', 'N', 'N', 'VEL PD VX', 'ZVx', 'zq-ac.jpg', 3.0),
  (17, 'ZQ3-120-Z', 46, 120, 'Y', 'N', 'N', 'N', 'VEL PD Z', 'ZVx', 'zq-ac.jpg', 3.0),
  (18, 'ZQ6-220-Vx', 47, 220, 'Y', 'N', 'N', 'N', 'VEL PD VX', 'ZVx', 'zq-ac.jpg', 6.0),
  (19, 'ZQ6-220S', 48, 220, 'N', 'N', 'N', 'N', 'VEL PD', 'GIR', 'zq-gir.jpg', 6.0),
  (20, 'KEVA6-Q-220', 73, 220, 'N', 'N', 'N', 'N', 'VEL PD', 'KEVA6', 'keva6-noenc.jpg', 6.0),
  (21, 'KEVA6-Z-220', 74, 220, 'Y', 'N', 'N', 'N', 'VEL PD Z', 'KEVA6', 'keva6.jpg', 6.0),
  (22, 'KEVA6-C-220', 76, 220, 'Y', 'N', 'N', 'N', 'VEL PD CANOPEN', 'KEVA6CANopen', 'keva6-can.jpg', 6.0),
  (23, 'KEVA6-Vx-220', 77, 220, 'Y', 'N', 'N', 'N', 'VEL PD VX', 'KEVA6', 'keva6.jpg', 6.0),
  (24, 'ZQ3P-220', 129, 220, 'N', 'N', 'N', 'N', 'VEL PD', 'GIR', 'zq-3p-gir.jpg', 4.5),
  (25, 'ZQ3P-220-Vx', 130, 220, 'Y', 'N', 'N', 'N', 'VEL PD VX', 'ZVx', 'zq-3p.jpg', 4.5),
  (26, 'KEVA5CN24', 81, 24, 'Y', 'N', 'N', 'N', 'VEL PD', 'KEVA5CN', '', 3.0),
  (27, 'KEVA5CN48', 87, 48, 'Y', 'N', 'N', 'N', 'VEL PD Z', 'KEVA5CN', '', 5.0),
  (28, 'KOB2311', 49, 48, 'Y', 'N', 'N', 'N', 'VEL PD', 'KOB', '', 5.0),
  (29, 'KOB2321', 50, 48, 'Y', 'Y', 'N', 'N', 'VEL PD', 'KOB', '', 5.0),
  (30, 'KOB2411', 51, 48, 'Y', 'N', 'N', 'N', 'VEL PD', 'KOB', '', 6.0),
  (31, 'KOB2421', 52, 48, 'Y', 'Y', 'N', 'N', 'VEL PD', 'KOB', '', 6.0),
  (32, 'KOB2431C', 53, 48, 'Y', 'N', 'N', 'N', 'VEL PD CANOPEN', 'KOBCANopen', '', 6.0),
  (33, 'KOB2331C', 54, 48, 'Y', 'N', 'N', 'N', 'VEL PD CANOPEN', 'KOBCANopen', '', 5.0),
  (34, 'KOB1711', 55, 24, 'Y', 'N', 'N', 'N', 'VEL PD', 'KOB', '', 2.0),
  (35, 'KOB1721', 56, 24, 'Y', 'N', 'N', 'N', 'VEL PD', 'KOB', '', 2.0),
  (36, 'KOB1731C', 57, 24, 'Y', 'N', 'N', 'N', 'VEL PD CANOPEN', 'KOBCANopen', '', 2.0),
  (37, 'KOB1101', 170, 24, 'Y', 'N', 'N', 'N', 'VEL PD', 'KOB', '', 1.5),  -- fixed I/O; the Ethernet KOB1101 has configurable points
  (38, 'DAV2411', 144, 48, 'Y', 'N', 'N', 'N', 'VEL PD', 'DAV', '', 6.0),
  (39, 'DAV2421', 145, 48, 'Y', 'Y', 'N', 'N', 'VEL PD', 'DAV', '', 6.0),
  (40, 'DAV2431C', 146, 48, 'Y', 'N', 'N', 'N', 'VEL PD CANOPEN', 'DAVCANopen', '', 6.0),
  (100, 'ZQ5-48-VxE', 16, 48, 'Y', 'N', 'Y', 'N', 'VEL PD VX', 'ZVx', 'zq-zvx-e.jpg', 5.0),
  (101, 'ZQ5-48-VxIP', 75, 48, 'Y', 'N', 'Y', 'Y', 'VEL PD VX IP', 'ZVx', 'zq-zvx-e.jpg', 5.0),
  (102, 'ZQ7-80-ZE', 18, 80, 'Y', 'N', 'Y', 'N', 'VEL PD Z', 'ZVx', 'zq-zvx-e.jpg', 7.0),
  (103, 'ZQ7-80-ZIP', 78, 80, 'N', 'N', 'Y', 'Y', 'VEL PD Z IP', 'ZVx', 'zq-zvx-e-noenc.jpg', 7.0),
  (104, 'KEVA5-48E', 79, 48, 'Y', 'N', 'Y', 'N', 'VEL PD', 'KEVA5', 'keva5-e.jpg', 5.0),
  (105, 'KEVA5-48IP', 83, 48, 'Y', 'N', 'Y', 'Y', 'VEL PD IP', 'KEVA5', 'keva5-e.jpg', 5.0),
  (106, 'KOB2311', 49, 48, 'Y', 'N', 'Y', 'N', 'VEL PD', 'KOB', '', 5.0),
  (107, 'KOB2321', 50, 48, 'Y', 'Y', 'Y', 'N', 'VEL PD', 'KOB', '', 5.0),
  (108, 'KOB2321P', 70, 48, 'Y', 'Y', 'Y', 'Y', 'VEL PD IP', 'KOB', '', 5.0),
  (109, 'KOB1711', 55, 24, 'Y', 'N', 'Y', 'N', 'VEL PD', 'KOB', '', 2.0),
  (110, 'KOB1721', 56, 24, 'Y', 'N', 'Y', 'N', 'VEL PD', 'KOB', '', 2.0),
  (111, 'KOB1101', 170, 24, 'Y', 'Y', 'Y', 'N', 'VEL PD', 'KOB', '', 1.5),
  (112, 'KOB3411', 65, 48, 'Y', 'N', 'Y', 'N', 'VEL PD', 'KOB', '', 7.0),
  (113, 'KOB3421', 67, 48, 'Y', 'N', 'Y', 'N', 'VEL PD', 'KOB', '', 7.0),
  (114, 'KOB3421P', 90, 48, 'Y', 'N', 'Y', 'Y', 'VEL PD IP', 'KOB', '', 7.0),
  (115, 'KOB4221P', 89, 48, 'Y', 'N', 'Y', 'Y', 'VEL PD IP', 'KOB', '', 7.0),
  (116, 'DAV2411', 144, 48, 'Y', 'N', 'Y', 'N', 'VEL PD', 'DAV', '', 6.0),
  (117, 'DAV2421', 145, 48, 'Y', 'Y', 'Y', 'N', 'VEL PD', 'DAV', '', 6.0),
  (118, 'DAV2421P', 128, 48, 'Y', 'Y', 'Y', 'Y', 'VEL PD IP', 'DAV', '', 6.0);

CREATE TABLE [motor params] (
  [part Number]    TEXT NOT NULL,  -- the maker's own "CV" motors carry one leading blank
  [PartNoX]        TEXT NOT NULL,  -- as listed
  [current]        REAL,           -- rated current, A
  [Volts]          INTEGER,        -- drive supply these values are tuned for
  [parallel]       TEXT,           -- 'Y' = windings in parallel
  [Connection]     TEXT,
  [harmonic Gain]  INTEGER,
  [harmonic Phase] INTEGER,
  [inertia]        REAL,           -- in [InertiaUnit]
  [Torque]         REAL,           -- in [TorqueUnit]
  [TorqueUnit]     INTEGER,        -- 0 oz in, 1 lb in, 2 g cm, 3 kg cm, 4 N m
  [InertiaUnit]    INTEGER,        -- 0 oz in sec2, 1 g cm2, 2 kg cm2, 3 kg m2
  [R]              REAL,           -- ohms
  [L]              REAL,           -- mH
  [PWMmaxPct]      REAL,
  [leadangle deg]  INTEGER,
  [leadangle rps]  INTEGER,
  [MotorFlag]      TEXT            -- 'M' maker's catalogue, 'A' added
);
INSERT INTO [motor params] ([part Number], [PartNoX], [current], [Volts], [parallel], [Connection], [harmonic Gain], [harmonic Phase], [inertia], [Torque], [TorqueUnit], [InertiaUnit], [R], [L], [PWMmaxPct], [leadangle deg], [leadangle rps], [MotorFlag]) VALUES
  (' CV17-1S', ' CV17-1S', 1.7, 24, 'N', '4 lead', 25, -7, 57.0, 62.0, 0, 1, 1.5, 2.8, 100.0, 13, 7, 'M'),
  (' CV17-2S', ' CV17-2S', 2.0, 24, 'N', '4 lead', 26, -7, 82.0, 83.0, 0, 1, 1.4, 3.0, 100.0, 13, 8, 'M'),
  (' CV23-1S', ' CV23-1S', 3.4, 24, 'Y', '8 lead parallel', 22, -8, 280.0, 1.0, 4, 1, 0.65, 2.2, 100.0, 12, 9, 'M'),
  (' CV23-2S', ' CV23-2S', 5.0, 24, 'Y', '8 lead parallel', 23, -8, 480.0, 1.5, 4, 1, 0.45, 1.8, 100.0, 12, 10, 'M'),
  ('HT17-075', 'HT17-075', 1.2, 24, 'N', '4 lead', 20, -8, 38.0, 44.0, 0, 1, 2.4, 4.1, 100.0, 11, 7, 'M'),
  ('HT23-397', 'HT23-397', 2.8, 24, 'N', '8 lead series', 24, -8, 300.0, 125.0, 0, 1, 1.1, 3.9, 100.0, 13, 11, 'M'),
  ('HT23-401', 'HT23-401', 5.6, 24, 'Y', '8 lead parallel', 10, -10, 480.0, 210.0, 0, 1, 0.36, 1.4, 100.0, 28, 7, 'M'),
  ('5618S-01', '5618S-01', 2.0, 24, 'N', '6 lead half coil', 21, -12, 0.003, 0.9, 4, 0, 2.1, 5.5, 100.0, 23, 8, 'A'),
  (' CV17-2S', ' CV17-2S', 2.0, 48, 'N', '4 lead', 25, -4, 82.0, 83.0, 0, 1, 1.4, 3.0, 100.0, 21, 8, 'M'),
  (' CV23-1S', ' CV23-1S', 3.4, 48, 'Y', '8 lead parallel', 21, -4, 280.0, 1.0, 4, 1, 0.65, 2.2, 100.0, 20, 9, 'M'),
  (' CV23-2S', ' CV23-2S', 5.0, 48, 'Y', '8 lead parallel', 22, -4, 480.0, 1.5, 4, 1, 0.45, 1.8, 100.0, 20, 10, 'M'),
  (' CV23-3S', ' CV23-3S', 5.0, 48, 'Y', '8 lead parallel', 23, -4, 680.0, 2.4, 4, 1, 0.5, 2.4, 100.0, 21, 11, 'M'),
  (' CV34-1S', ' CV34-1S', 6.3, 48, 'Y', '8 lead parallel', 23, -4, 1.4, 3.4, 4, 2, 0.4, 3.6, 100.0, 21, 11, 'M'),
  ('HT23-397', 'HT23-397', 2.8, 48, 'N', '8 lead series', 23, -4, 300.0, 125.0, 0, 1, 1.1, 3.9, 100.0, 21, 11, 'M'),
  ('HT23-401', 'HT23-401', 5.6, 48, 'Y', '8 lead parallel', 34, -6, 480.0, 210.0, 0, 1, 0.36, 1.4, 100.0, 16, 12, 'M'),
  (' CV23-2S', ' CV23-2S', 5.0, 80, 'Y', '8 lead parallel', 29, 0, 480.0, 1.5, 4, 1, 0.45, 1.8, 90.0, 11, 14, 'M'),
  (' CV23-3S', ' CV23-3S', 5.0, 80, 'Y', '8 lead parallel', 30, 0, 680.0, 2.4, 4, 1, 0.5, 2.4, 90.0, 11, 10, 'M'),
  (' CV34-1S', ' CV34-1S', 6.3, 80, 'Y', '8 lead parallel', 30, 0, 1.4, 3.4, 4, 2, 0.4, 3.6, 90.0, 11, 10, 'M'),
  (' CV34-2S', ' CV34-2S', 6.3, 80, 'Y', '8 lead parallel', 31, 1, 2.7, 6.1, 4, 2, 0.55, 5.2, 90.0, 12, 11, 'M'),
  ('HT23-401', 'HT23-401', 5.6, 80, 'Y', '8 lead parallel', 16, -2, 480.0, 210.0, 0, 1, 0.36, 1.4, 90.0, 27, 11, 'M'),
  ('HT34-485', 'HT34-485', 6.0, 80, 'Y', '8 lead parallel', 30, 0, 1.45, 45.0, 1, 2, 0.42, 3.3, 90.0, 11, 10, 'M'),
  (' CV23-3S', ' CV23-3S', 5.0, 120, 'Y', '8 lead parallel', 20, 6, 680.0, 2.4, 4, 1, 0.5, 2.4, 90.0, 25, 12, 'M'),
  (' CV34-1S', ' CV34-1S', 6.3, 120, 'Y', '8 lead parallel', 20, 6, 1.4, 3.4, 4, 2, 0.4, 3.6, 90.0, 25, 12, 'M'),
  ('HT34-485', 'HT34-485', 6.0, 120, 'Y', '8 lead parallel', 20, 6, 1.45, 45.0, 1, 2, 0.42, 3.3, 90.0, 25, 12, 'M'),
  (' CV34-1S', ' CV34-1S', 6.3, 220, 'Y', '8 lead parallel', 20, -11, 1.4, 3.4, 4, 2, 0.4, 3.6, 90.0, 18, 17, 'M'),
  (' CV34-2S', ' CV34-2S', 6.3, 220, 'Y', '8 lead parallel', 21, -10, 2.7, 6.1, 4, 2, 0.55, 5.2, 90.0, 18, 18, 'M'),
  ('HT34-485', 'HT34-485', 6.0, 220, 'Y', '8 lead parallel', 20, -11, 1.45, 45.0, 1, 2, 0.42, 3.3, 90.0, 18, 17, 'M'),
  ('HT34-487', 'HT34-487', 6.0, 220, 'Y', '8 lead parallel', 22, -10, 4.0, 9.0, 3, 2, 0.55, 5.6, 90.0, 19, 19, 'M'),
  ('HT23-390', 'HT23-390', 2.5, 48, 'N', '8 lead series', 18, -4, 290.0, 110.0, 0, 1, 1.2, 4.0, 100.0, 15, 9, 'X');

CREATE TABLE [phase3 motor params] (
  [part Number]    TEXT NOT NULL,  -- the maker's own "CV" motors carry one leading blank
  [PartNoX]        TEXT NOT NULL,  -- as listed
  [current]        REAL,           -- rated current, A
  [Volts]          INTEGER,        -- drive supply these values are tuned for
  [parallel]       TEXT,           -- 'Y' = windings in parallel
  [Connection]     TEXT,
  [harmonic Gain]  INTEGER,
  [harmonic Phase] INTEGER,
  [inertia]        REAL,           -- in [InertiaUnit]
  [Torque]         REAL,           -- in [TorqueUnit]
  [TorqueUnit]     INTEGER,        -- 0 oz in, 1 lb in, 2 g cm, 3 kg cm, 4 N m
  [InertiaUnit]    INTEGER,        -- 0 oz in sec2, 1 g cm2, 2 kg cm2, 3 kg m2
  [R]              REAL,           -- ohms
  [L]              REAL,           -- mH
  [PWMmaxPct]      REAL,
  [leadangle deg]  INTEGER,
  [leadangle rps]  INTEGER,
  [MotorFlag]      TEXT            -- 'M' maker's catalogue, 'A' added
);
INSERT INTO [phase3 motor params] ([part Number], [PartNoX], [current], [Volts], [parallel], [Connection], [harmonic Gain], [harmonic Phase], [inertia], [Torque], [TorqueUnit], [InertiaUnit], [R], [L], [PWMmaxPct], [leadangle deg], [leadangle rps], [MotorFlag]) VALUES
  (' CV3P-60S', ' CV3P-60S', 3.0, 120, 'N', '3 phase star', 26, -13, 0.84, 2.0, 4, 2, 1.2, 4.6, 90.0, 12, 13, 'M'),
  (' CV3P-86S', ' CV3P-86S', 4.2, 120, 'N', '3 phase star', 34, -12, 1.9, 4.5, 4, 2, 0.9, 4.1, 90.0, 14, 16, 'M'),
  ('TS3667-N2', 'TS3667-N2', 2.8, 120, 'N', '3 phase delta', 34, -12, 0.56, 1.4, 4, 2, 1.8, 5.0, 90.0, 14, 16, 'M'),
  ('TS3692-N4', 'TS3692-N4', 4.5, 120, 'N', '3 phase delta', 34, -12, 2.6, 48.0, 3, 2, 0.7, 3.8, 90.0, 14, 16, 'M'),
  (' CV3P-60S', ' CV3P-60S', 3.0, 220, 'N', '3 phase star', 26, 1, 0.84, 2.0, 4, 2, 1.2, 4.6, 90.0, 25, 18, 'M'),
  (' CV3P-86S', ' CV3P-86S', 4.2, 220, 'N', '3 phase star', 34, 2, 1.9, 4.5, 4, 2, 0.9, 4.1, 90.0, 28, 21, 'M'),
  ('TS3667-N2', 'TS3667-N2', 2.8, 220, 'N', '3 phase delta', 34, 2, 0.56, 1.4, 4, 2, 1.8, 5.0, 90.0, 28, 21, 'M'),
  ('TS3692-N4', 'TS3692-N4', 4.5, 220, 'N', '3 phase delta', 34, 2, 2.6, 48.0, 3, 2, 0.7, 3.8, 90.0, 28, 21, 'M');

CREATE TABLE [kob motor params] (
  [MotorModelID]      INTEGER NOT NULL,  -- model number of the base model
  [SubModelID]        INTEGER NOT NULL,  -- what the drive reports
  [part number]       TEXT NOT NULL,     -- base model & '-' & sub-model text
  [PartNoX]           TEXT NOT NULL,
  [ZProgram]          INTEGER,           -- 1 = runs stored programs
  [VxProgram]         INTEGER,           -- 1 = runs indexer programs
  [EncoderOption]     INTEGER,           -- 1 = has an encoder
  [EncoderResolution] INTEGER,           -- counts per revolution
  [ImagePath]         TEXT,              -- picture file name
  [current]           REAL,
  [Torque]            REAL,
  [TorqueUnit]        INTEGER,
  [inertia]           REAL,
  [InertiaUnit]       INTEGER,
  [harmonic gain]     INTEGER,
  [harmonic phase]    INTEGER,
  [leadangle deg]     INTEGER,
  [leadangle rps]     INTEGER,
  [PWMmaxPct]         REAL
);
INSERT INTO [kob motor params] ([MotorModelID], [SubModelID], [part number], [PartNoX], [ZProgram], [VxProgram], [EncoderOption], [EncoderResolution], [ImagePath], [current], [Torque], [TorqueUnit], [inertia], [InertiaUnit], [harmonic gain], [harmonic phase], [leadangle deg], [leadangle rps], [PWMmaxPct]) VALUES
  (49, 1, 'KOB2311-00', 'KOB2311-00', 0, 0, 0, 0, 'kob23.jpg', 4.5, 1.0, 4, 300.0, 1, 22, 6, 18, 12, 100.0),
  (49, 2, 'KOB2311-01', 'KOB2311-01', 0, 0, 1, 4000, 'kob23-enc.jpg', 4.5, 1.0, 4, 300.0, 1, 22, 6, 18, 12, 100.0),
  (49, 3, 'KOB2311-Q0', 'KOB2311-Q0', 1, 0, 0, 0, 'kob23.jpg', 4.5, 1.0, 4, 300.0, 1, 22, 6, 18, 12, 100.0),
  (49, 4, 'KOB2311-Q1', 'KOB2311-Q1', 1, 0, 1, 4000, 'kob23-enc.jpg', 4.5, 1.0, 4, 300.0, 1, 22, 6, 18, 12, 100.0),
  (49, 5, 'KOB2311-1E', 'KOB2311-1E', 0, 0, 0, 0, 'kob23-net.jpg', 4.5, 1.0, 4, 300.0, 1, 22, 6, 18, 12, 100.0),
  (49, 6, 'KOB2311-2E', 'KOB2311-2E', 0, 0, 1, 4000, 'kob23-net-enc.jpg', 4.5, 1.0, 4, 300.0, 1, 22, 6, 18, 12, 100.0),
  (49, 7, 'KOB2311-3E', 'KOB2311-3E', 1, 0, 1, 4000, 'kob23-net-enc.jpg', 4.5, 1.0, 4, 300.0, 1, 22, 6, 18, 12, 100.0),
  (49, 10, 'KOB2311-V1', 'KOB2311-V1', 0, 1, 1, 4000, 'kob23-enc.jpg', 4.5, 1.0, 4, 300.0, 1, 22, 6, 18, 12, 100.0),
  (50, 1, 'KOB2321-00', 'KOB2321-00', 0, 0, 0, 0, 'kob23.jpg', 4.5, 1.5, 4, 480.0, 1, 24, 4, 20, 12, 100.0),
  (50, 2, 'KOB2321-01', 'KOB2321-01', 0, 0, 1, 4000, 'kob23-enc.jpg', 4.5, 1.5, 4, 480.0, 1, 24, 4, 20, 12, 100.0),
  (50, 3, 'KOB2321-Q0', 'KOB2321-Q0', 1, 0, 0, 0, 'kob23.jpg', 4.5, 1.5, 4, 480.0, 1, 24, 4, 20, 12, 100.0),
  (50, 4, 'KOB2321-Q1', 'KOB2321-Q1', 1, 0, 1, 4000, 'kob23-enc.jpg', 4.5, 1.5, 4, 480.0, 1, 24, 4, 20, 12, 100.0),
  (50, 5, 'KOB2321-1E', 'KOB2321-1E', 0, 0, 0, 0, 'kob23-net.jpg', 4.5, 1.5, 4, 480.0, 1, 24, 4, 20, 12, 100.0),
  (50, 6, 'KOB2321-2E', 'KOB2321-2E', 0, 0, 1, 4000, 'kob23-net-enc.jpg', 4.5, 1.5, 4, 480.0, 1, 24, 4, 20, 12, 100.0),
  (50, 7, 'KOB2321-3E', 'KOB2321-3E', 1, 0, 1, 4000, 'kob23-net-enc.jpg', 4.5, 1.5, 4, 480.0, 1, 24, 4, 20, 12, 100.0),
  (50, 10, 'KOB2321-V1', 'KOB2321-V1', 0, 1, 1, 4000, 'kob23-enc.jpg', 4.5, 1.5, 4, 480.0, 1, 24, 4, 20, 12, 100.0),
  (51, 1, 'KOB2411-00', 'KOB2411-00', 0, 0, 0, 0, 'kob24.jpg', 5.0, 2.2, 4, 680.0, 1, 26, 3, 22, 11, 100.0),
  (51, 2, 'KOB2411-01', 'KOB2411-01', 0, 0, 1, 4000, 'kob24-enc.jpg', 5.0, 2.2, 4, 680.0, 1, 26, 3, 22, 11, 100.0),
  (51, 3, 'KOB2411-Q0', 'KOB2411-Q0', 1, 0, 0, 0, 'kob24.jpg', 5.0, 2.2, 4, 680.0, 1, 26, 3, 22, 11, 100.0),
  (51, 4, 'KOB2411-Q1', 'KOB2411-Q1', 1, 0, 1, 4000, 'kob24-enc.jpg', 5.0, 2.2, 4, 680.0, 1, 26, 3, 22, 11, 100.0),
  (51, 10, 'KOB2411-V1', 'KOB2411-V1', 0, 1, 1, 4000, 'kob24-enc.jpg', 5.0, 2.2, 4, 680.0, 1, 26, 3, 22, 11, 100.0),
  (52, 1, 'KOB2421-00', 'KOB2421-00', 0, 0, 0, 0, 'kob24.jpg', 5.0, 2.9, 4, 900.0, 1, 27, 2, 22, 10, 100.0),
  (52, 2, 'KOB2421-01', 'KOB2421-01', 0, 0, 1, 4000, 'kob24-enc.jpg', 5.0, 2.9, 4, 900.0, 1, 27, 2, 22, 10, 100.0),
  (52, 3, 'KOB2421-Q0', 'KOB2421-Q0', 1, 0, 0, 0, 'kob24.jpg', 5.0, 2.9, 4, 900.0, 1, 27, 2, 22, 10, 100.0),
  (52, 4, 'KOB2421-Q1', 'KOB2421-Q1', 1, 0, 1, 4000, 'kob24-enc.jpg', 5.0, 2.9, 4, 900.0, 1, 27, 2, 22, 10, 100.0),
  (52, 10, 'KOB2421-V1', 'KOB2421-V1', 0, 1, 1, 4000, 'kob24-enc.jpg', 5.0, 2.9, 4, 900.0, 1, 27, 2, 22, 10, 100.0),
  (53, 1, 'KOB2431C-00', 'KOB2431C-00', 0, 0, 0, 0, 'kob24-can.jpg', 5.0, 2.9, 4, 900.0, 1, 27, 2, 22, 10, 100.0),
  (53, 2, 'KOB2431C-01', 'KOB2431C-01', 0, 0, 1, 4000, 'kob24-can-enc.jpg', 5.0, 2.9, 4, 900.0, 1, 27, 2, 22, 10, 100.0),
  (54, 1, 'KOB2331C-00', 'KOB2331C-00', 0, 0, 0, 0, 'kob23-can.jpg', 4.5, 1.5, 4, 480.0, 1, 24, 4, 20, 12, 100.0),
  (54, 2, 'KOB2331C-01', 'KOB2331C-01', 0, 0, 1, 4000, 'kob23-can-enc.jpg', 4.5, 1.5, 4, 480.0, 1, 24, 4, 20, 12, 100.0),
  (55, 1, 'KOB1711-00', 'KOB1711-00', 0, 0, 0, 0, 'kob17.jpg', 1.8, 45.0, 0, 57.0, 1, 18, 8, 14, 15, 100.0),
  (55, 2, 'KOB1711-01', 'KOB1711-01', 0, 0, 1, 4000, 'kob17-enc.jpg', 1.8, 45.0, 0, 57.0, 1, 18, 8, 14, 15, 100.0),
  (55, 3, 'KOB1711-Q0', 'KOB1711-Q0', 1, 0, 0, 0, 'kob17.jpg', 1.8, 45.0, 0, 57.0, 1, 18, 8, 14, 15, 100.0),
  (55, 4, 'KOB1711-Q1', 'KOB1711-Q1', 1, 0, 1, 4000, 'kob17-enc.jpg', 1.8, 45.0, 0, 57.0, 1, 18, 8, 14, 15, 100.0),
  (55, 5, 'KOB1711-1E', 'KOB1711-1E', 0, 0, 0, 0, 'kob17-net.jpg', 1.8, 45.0, 0, 57.0, 1, 18, 8, 14, 15, 100.0),
  (55, 6, 'KOB1711-2E', 'KOB1711-2E', 0, 0, 1, 4000, 'kob17-net-enc.jpg', 1.8, 45.0, 0, 57.0, 1, 18, 8, 14, 15, 100.0),
  (55, 7, 'KOB1711-3E', 'KOB1711-3E', 1, 0, 1, 4000, 'kob17-net-enc.jpg', 1.8, 45.0, 0, 57.0, 1, 18, 8, 14, 15, 100.0),
  (55, 10, 'KOB1711-V1', 'KOB1711-V1', 0, 1, 1, 4000, 'kob17-enc.jpg', 1.8, 45.0, 0, 57.0, 1, 18, 8, 14, 15, 100.0),
  (56, 1, 'KOB1721-00', 'KOB1721-00', 0, 0, 0, 0, 'kob17.jpg', 2.0, 62.0, 0, 82.0, 1, 19, 7, 15, 14, 100.0),
  (56, 2, 'KOB1721-01', 'KOB1721-01', 0, 0, 1, 4000, 'kob17-enc.jpg', 2.0, 62.0, 0, 82.0, 1, 19, 7, 15, 14, 100.0),
  (56, 3, 'KOB1721-Q0', 'KOB1721-Q0', 1, 0, 0, 0, 'kob17.jpg', 2.0, 62.0, 0, 82.0, 1, 19, 7, 15, 14, 100.0),
  (56, 4, 'KOB1721-Q1', 'KOB1721-Q1', 1, 0, 1, 4000, 'kob17-enc.jpg', 2.0, 62.0, 0, 82.0, 1, 19, 7, 15, 14, 100.0),
  (56, 5, 'KOB1721-1E', 'KOB1721-1E', 0, 0, 0, 0, 'kob17-net.jpg', 2.0, 62.0, 0, 82.0, 1, 19, 7, 15, 14, 100.0),
  (56, 6, 'KOB1721-2E', 'KOB1721-2E', 0, 0, 1, 4000, 'kob17-net-enc.jpg', 2.0, 62.0, 0, 82.0, 1, 19, 7, 15, 14, 100.0),
  (56, 7, 'KOB1721-3E', 'KOB1721-3E', 1, 0, 1, 4000, 'kob17-net-enc.jpg', 2.0, 62.0, 0, 82.0, 1, 19, 7, 15, 14, 100.0),
  (56, 10, 'KOB1721-V1', 'KOB1721-V1', 0, 1, 1, 4000, 'kob17-enc.jpg', 2.0, 62.0, 0, 82.0, 1, 19, 7, 15, 14, 100.0),
  (57, 1, 'KOB1731C-00', 'KOB1731C-00', 0, 0, 0, 0, 'kob17-can.jpg', 2.0, 62.0, 0, 82.0, 1, 19, 7, 15, 14, 100.0),
  (57, 2, 'KOB1731C-01', 'KOB1731C-01', 0, 0, 1, 4000, 'kob17-can-enc.jpg', 2.0, 62.0, 0, 82.0, 1, 19, 7, 15, 14, 100.0),
  (65, 5, 'KOB3411-1E', 'KOB3411-1E', 0, 0, 0, 0, 'kob34-net.jpg', 6.0, 4.5, 4, 1.4, 2, 30, 0, 25, 8, 90.0),
  (65, 6, 'KOB3411-2E', 'KOB3411-2E', 0, 0, 1, 4000, 'kob34-net-enc.jpg', 6.0, 4.5, 4, 1.4, 2, 30, 0, 25, 8, 90.0),
  (65, 7, 'KOB3411-3E', 'KOB3411-3E', 1, 0, 1, 4000, 'kob34-net-enc.jpg', 6.0, 4.5, 4, 1.4, 2, 30, 0, 25, 8, 90.0),
  (67, 5, 'KOB3421-1E', 'KOB3421-1E', 0, 0, 0, 0, 'kob34-net.jpg', 6.0, 7.0, 4, 2.7, 2, 32, -2, 25, 7, 90.0),
  (67, 6, 'KOB3421-2E', 'KOB3421-2E', 0, 0, 1, 4000, 'kob34-net-enc.jpg', 6.0, 7.0, 4, 2.7, 2, 32, -2, 25, 7, 90.0),
  (67, 7, 'KOB3421-3E', 'KOB3421-3E', 1, 0, 1, 4000, 'kob34-net-enc.jpg', 6.0, 7.0, 4, 2.7, 2, 32, -2, 25, 7, 90.0),
  (70, 5, 'KOB2321P-1E', 'KOB2321P-1E', 0, 0, 0, 0, 'kob23-net.jpg', 4.5, 1.5, 4, 480.0, 1, 24, 4, 20, 12, 100.0),
  (70, 6, 'KOB2321P-2E', 'KOB2321P-2E', 0, 0, 1, 4000, 'kob23-net-enc.jpg', 4.5, 1.5, 4, 480.0, 1, 24, 4, 20, 12, 100.0),
  (70, 7, 'KOB2321P-3E', 'KOB2321P-3E', 1, 0, 1, 4000, 'kob23-net-enc.jpg', 4.5, 1.5, 4, 480.0, 1, 24, 4, 20, 12, 100.0),
  (89, 5, 'KOB4221P-1E', 'KOB4221P-1E', 0, 0, 0, 0, 'kob42-net.jpg', 6.5, 8.0, 4, 4.0, 2, 33, -3, 26, 6, 90.0),
  (89, 6, 'KOB4221P-2E', 'KOB4221P-2E', 0, 0, 1, 4000, 'kob42-net-enc.jpg', 6.5, 8.0, 4, 4.0, 2, 33, -3, 26, 6, 90.0),
  (89, 7, 'KOB4221P-3E', 'KOB4221P-3E', 1, 0, 1, 4000, 'kob42-net-enc.jpg', 6.5, 8.0, 4, 4.0, 2, 33, -3, 26, 6, 90.0),
  (90, 5, 'KOB3421P-1E', 'KOB3421P-1E', 0, 0, 0, 0, 'kob34-net.jpg', 6.0, 7.0, 4, 2.7, 2, 32, -2, 25, 7, 90.0),
  (90, 6, 'KOB3421P-2E', 'KOB3421P-2E', 0, 0, 1, 4000, 'kob34-net-enc.jpg', 6.0, 7.0, 4, 2.7, 2, 32, -2, 25, 7, 90.0),
  (90, 7, 'KOB3421P-3E', 'KOB3421P-3E', 1, 0, 1, 4000, 'kob34-net-enc.jpg', 6.0, 7.0, 4, 2.7, 2, 32, -2, 25, 7, 90.0),
  (128, 5, 'DAV2421P-1E', 'DAV2421P-1E', 0, 0, 0, 0, 'dav24p-net.jpg', 5.5, 3.2, 4, 900.0, 1, 28, 0, 22, 10, 100.0),
  (128, 6, 'DAV2421P-2E', 'DAV2421P-2E', 0, 0, 1, 4000, 'dav24p-net-enc.jpg', 5.5, 3.2, 4, 900.0, 1, 28, 0, 22, 10, 100.0),
  (128, 7, 'DAV2421P-3E', 'DAV2421P-3E', 1, 0, 1, 4000, 'dav24p-net-enc.jpg', 5.5, 3.2, 4, 900.0, 1, 28, 0, 22, 10, 100.0),
  (144, 1, 'DAV2411-00', 'DAV2411-00', 0, 0, 0, 0, 'dav24.jpg', 5.5, 2.4, 4, 680.0, 1, 26, 1, 22, 10, 100.0),
  (144, 2, 'DAV2411-01', 'DAV2411-01', 0, 0, 1, 4000, 'dav24-enc.jpg', 5.5, 2.4, 4, 680.0, 1, 26, 1, 22, 10, 100.0),
  (144, 3, 'DAV2411-Q0', 'DAV2411-Q0', 1, 0, 0, 0, 'dav24.jpg', 5.5, 2.4, 4, 680.0, 1, 26, 1, 22, 10, 100.0),
  (144, 4, 'DAV2411-Q1', 'DAV2411-Q1', 1, 0, 1, 4000, 'dav24-enc.jpg', 5.5, 2.4, 4, 680.0, 1, 26, 1, 22, 10, 100.0),
  (144, 5, 'DAV2411-1E', 'DAV2411-1E', 0, 0, 0, 0, 'dav24-net.jpg', 5.5, 2.4, 4, 680.0, 1, 26, 1, 22, 10, 100.0),
  (144, 6, 'DAV2411-2E', 'DAV2411-2E', 0, 0, 1, 4000, 'dav24-net-enc.jpg', 5.5, 2.4, 4, 680.0, 1, 26, 1, 22, 10, 100.0),
  (144, 7, 'DAV2411-3E', 'DAV2411-3E', 1, 0, 1, 4000, 'dav24-net-enc.jpg', 5.5, 2.4, 4, 680.0, 1, 26, 1, 22, 10, 100.0),
  (144, 10, 'DAV2411-V1', 'DAV2411-V1', 0, 1, 1, 4000, 'dav24-enc.jpg', 5.5, 2.4, 4, 680.0, 1, 26, 1, 22, 10, 100.0),
  (145, 1, 'DAV2421-00', 'DAV2421-00', 0, 0, 0, 0, 'dav24.jpg', 5.5, 3.2, 4, 900.0, 1, 28, 0, 22, 10, 100.0),
  (145, 2, 'DAV2421-01', 'DAV2421-01', 0, 0, 1, 4000, 'dav24-enc.jpg', 5.5, 3.2, 4, 900.0, 1, 28, 0, 22, 10, 100.0),
  (145, 3, 'DAV2421-Q0', 'DAV2421-Q0', 1, 0, 0, 0, 'dav24.jpg', 5.5, 3.2, 4, 900.0, 1, 28, 0, 22, 10, 100.0),
  (145, 4, 'DAV2421-Q1', 'DAV2421-Q1', 1, 0, 1, 4000, 'dav24-enc.jpg', 5.5, 3.2, 4, 900.0, 1, 28, 0, 22, 10, 100.0),
  (145, 5, 'DAV2421-1E', 'DAV2421-1E', 0, 0, 0, 0, 'dav24-net.jpg', 5.5, 3.2, 4, 900.0, 1, 28, 0, 22, 10, 100.0),
  (145, 6, 'DAV2421-2E', 'DAV2421-2E', 0, 0, 1, 4000, 'dav24-net-enc.jpg', 5.5, 3.2, 4, 900.0, 1, 28, 0, 22, 10, 100.0),
  (145, 7, 'DAV2421-3E', 'DAV2421-3E', 1, 0, 1, 4000, 'dav24-net-enc.jpg', 5.5, 3.2, 4, 900.0, 1, 28, 0, 22, 10, 100.0),
  (145, 10, 'DAV2421-V1', 'DAV2421-V1', 0, 1, 1, 4000, 'dav24-enc.jpg', 5.5, 3.2, 4, 900.0, 1, 28, 0, 22, 10, 100.0),
  (146, 1, 'DAV2431C-00', 'DAV2431C-00', 0, 0, 0, 0, 'dav24-can.jpg', 5.5, 3.2, 4, 900.0, 1, 28, 0, 22, 10, 100.0),
  (146, 2, 'DAV2431C-01', 'DAV2431C-01', 0, 0, 1, 4000, 'dav24-can-enc.jpg', 5.5, 3.2, 4, 900.0, 1, 28, 0, 22, 10, 100.0),
  (170, 1, 'KOB1101-00', 'KOB1101-00', 0, 0, 0, 0, 'kob11.jpg', 1.0, 12.0, 0, 18.0, 1, 14, 10, 10, 20, 100.0),
  (170, 3, 'KOB1101-Q0', 'KOB1101-Q0', 1, 0, 0, 0, 'kob11.jpg', 1.0, 12.0, 0, 18.0, 1, 14, 10, 10, 20, 100.0),
  (170, 5, 'KOB1101-1E', 'KOB1101-1E', 0, 0, 0, 0, 'kob11-net.jpg', 1.0, 12.0, 0, 18.0, 1, 14, 10, 10, 20, 100.0);

CREATE TABLE [KEVA5CN Params] (
  [MotorModelID]      INTEGER NOT NULL,  -- model number of the base model
  [SubModelID]        INTEGER NOT NULL,  -- what the drive reports
  [part number]       TEXT NOT NULL,     -- base model & '-' & sub-model text
  [PartNoX]           TEXT NOT NULL,
  [ZProgram]          INTEGER,           -- 1 = runs stored programs
  [VxProgram]         INTEGER,           -- 1 = runs indexer programs
  [EncoderOption]     INTEGER,           -- 1 = has an encoder
  [EncoderResolution] INTEGER,           -- counts per revolution
  [ImagePath]         TEXT,              -- picture file name
  [current]           REAL,
  [Torque]            REAL,
  [TorqueUnit]        INTEGER,
  [inertia]           REAL,
  [InertiaUnit]       INTEGER,
  [harmonic gain]     INTEGER,
  [harmonic phase]    INTEGER,
  [leadangle deg]     INTEGER,
  [leadangle rps]     INTEGER,
  [PWMmaxPct]         REAL
);
INSERT INTO [KEVA5CN Params] ([MotorModelID], [SubModelID], [part number], [PartNoX], [ZProgram], [VxProgram], [EncoderOption], [EncoderResolution], [ImagePath], [current], [Torque], [TorqueUnit], [inertia], [InertiaUnit], [harmonic gain], [harmonic phase], [leadangle deg], [leadangle rps], [PWMmaxPct]) VALUES
  (81, 1, 'KEVA5CN24-SA', 'KEVA5CN24-SA', 0, 0, 0, 0, 'keva5cn-232.jpg', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (81, 2, 'KEVA5CN24-SR', 'KEVA5CN24-SR', 0, 0, 0, 0, 'keva5cn-485.jpg', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (81, 3, 'KEVA5CN24-QA', 'KEVA5CN24-QA', 0, 0, 1, 4000, 'keva5cn-232-enc.jpg', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (81, 4, 'KEVA5CN24-QR', 'KEVA5CN24-QR', 0, 0, 1, 4000, 'keva5cn-485-enc.jpg', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (81, 9, 'KEVA5CN24-SC', 'KEVA5CN24-SC', 0, 0, 0, 0, 'keva5cn-can.jpg', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (87, 1, 'KEVA5CN48-SA', 'KEVA5CN48-SA', 0, 0, 0, 0, 'keva5cn-232.jpg', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (87, 2, 'KEVA5CN48-SR', 'KEVA5CN48-SR', 0, 0, 0, 0, 'keva5cn-485.jpg', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (87, 3, 'KEVA5CN48-QA', 'KEVA5CN48-QA', 1, 0, 1, 4000, 'keva5cn-232-enc.jpg', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (87, 4, 'KEVA5CN48-QR', 'KEVA5CN48-QR', 1, 0, 1, 4000, 'keva5cn-485-enc.jpg', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (87, 5, 'KEVA5CN48-SAL', 'KEVA5CN48-SAL', 0, 0, 0, 0, 'keva5cn-232-io2.jpg', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (87, 6, 'KEVA5CN48-SRL', 'KEVA5CN48-SRL', 0, 0, 0, 0, 'keva5cn-485-io2.jpg', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (87, 7, 'KEVA5CN48-SAN', 'KEVA5CN48-SAN', 0, 0, 0, 0, 'keva5cn-net.jpg', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (87, 8, 'KEVA5CN48-SRN', 'KEVA5CN48-SRN', 0, 0, 0, 0, 'keva5cn-net.jpg', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (87, 9, 'KEVA5CN48-SC', 'KEVA5CN48-SC', 0, 0, 0, 0, 'keva5cn-can.jpg', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (87, 10, 'KEVA5CN48-QC', 'KEVA5CN48-QC', 1, 0, 1, 4000, 'keva5cn-can-enc.jpg', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (87, 11, 'KEVA5CN48-QE', 'KEVA5CN48-QE', 1, 0, 1, 4000, 'keva5cn-net-enc.jpg', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);

CREATE TABLE [LineCoords] (
  -- Picture end of each connector line, in main-window units (the picture
  -- stands at about x 180..400, y 0..430), keyed by picture name without extension.
  -- The rows follow the drawings of data/pictures/drives.json.
  [Image Name]  TEXT PRIMARY KEY,
  [IO X] REAL, [IO Y] REAL,
  [Motor X] REAL, [Motor Y] REAL,
  [Encoder X] REAL, [Encoder Y] REAL,
  [Motion X] REAL, [Motion Y] REAL,
  [Comm X] REAL, [Comm Y] REAL,
  [Modellist X] REAL, [Modellist Y] REAL
);
INSERT INTO [LineCoords] ([Image Name], [IO X], [IO Y], [Motor X], [Motor Y], [Encoder X], [Encoder Y], [Motion X], [Motion Y], [Comm X], [Comm Y], [Modellist X], [Modellist Y]) VALUES
  ('dav24', 248, 145, 195, 345, 220, 325, 255, 76, 322, 120, 285, 12),
  ('dav24-can', 248, 145, 195, 345, 220, 325, 255, 76, 322, 120, 285, 12),
  ('dav24-can-enc', 248, 145, 195, 345, 220, 325, 255, 76, 322, 120, 285, 12),
  ('dav24-enc', 248, 145, 195, 345, 220, 325, 255, 76, 322, 120, 285, 12),
  ('dav24-net', 248, 145, 195, 345, 220, 325, 255, 76, 318, 120, 285, 12),
  ('dav24-net-enc', 248, 145, 195, 345, 220, 325, 255, 76, 318, 120, 285, 12),
  ('dav24p-net', 248, 145, 195, 345, 220, 325, 255, 76, 277, 242, 285, 12),
  ('dav24p-net-enc', 248, 145, 195, 345, 220, 325, 255, 76, 277, 242, 285, 12),
  ('keva5', 345, 280, 195, 327, 195, 210, 233, 74, 357, 199, 255, 10),
  ('keva5-e', 345, 280, 195, 327, 195, 210, 233, 74, 355, 57, 255, 10),
  ('keva5cn-232', 345, 210, 285, 280, 185, 215, 190, 92, 365, 60, 330, 10),
  ('keva5cn-232-enc', 345, 210, 285, 280, 185, 215, 190, 92, 365, 60, 330, 10),
  ('keva5cn-232-io2', 345, 210, 285, 280, 185, 215, 190, 92, 365, 60, 330, 10),
  ('keva5cn-485', 345, 210, 285, 280, 185, 215, 190, 92, 365, 60, 330, 10),
  ('keva5cn-485-enc', 345, 210, 285, 280, 185, 215, 190, 92, 365, 60, 330, 10),
  ('keva5cn-485-io2', 345, 210, 285, 280, 185, 215, 190, 92, 365, 60, 330, 10),
  ('keva5cn-can', 345, 210, 285, 280, 185, 215, 190, 92, 365, 60, 330, 10),
  ('keva5cn-can-enc', 345, 210, 285, 280, 185, 215, 190, 92, 365, 60, 330, 10),
  ('keva5cn-net', 345, 210, 285, 280, 185, 215, 190, 92, 365, 60, 330, 10),
  ('keva5cn-net-enc', 345, 210, 285, 280, 185, 215, 190, 92, 365, 60, 330, 10),
  ('keva6', 345, 200, 200, 108, 195, 188, 207, 302, 335, 60, 255, 10),
  ('keva6-noenc', 345, 200, 200, 108, 195, 188, 207, 302, 335, 60, 255, 10),
  ('keva6-can', 345, 200, 200, 108, 195, 188, 207, 302, 335, 60, 255, 10),
  ('kob11', 248, 145, 195, 345, 220, 325, 255, 76, 322, 120, 285, 12),
  ('kob11-net', 248, 145, 195, 345, 220, 325, 255, 76, 277, 242, 285, 12),
  ('kob17', 258, 145, 210, 345, 230, 325, 257, 83, 332, 170, 285, 12),
  ('kob17-can', 278, 175, 210, 345, 230, 325, 257, 83, 332, 220, 285, 12),
  ('kob17-can-enc', 278, 175, 210, 345, 230, 325, 257, 83, 332, 220, 285, 12),
  ('kob17-enc', 258, 145, 210, 345, 230, 325, 257, 83, 332, 170, 285, 12),
  ('kob17-net', 258, 145, 210, 345, 230, 325, 257, 83, 277, 242, 285, 12),
  ('kob17-net-enc', 258, 145, 210, 345, 230, 325, 257, 83, 277, 242, 285, 12),
  ('kob23', 248, 145, 195, 345, 220, 325, 255, 76, 322, 120, 285, 12),
  ('kob23-can', 248, 145, 195, 345, 220, 325, 255, 76, 322, 120, 285, 12),
  ('kob23-can-enc', 248, 145, 195, 345, 220, 325, 255, 76, 322, 120, 285, 12),
  ('kob23-enc', 248, 145, 195, 345, 220, 325, 255, 76, 322, 120, 285, 12),
  ('kob23-net', 248, 145, 195, 345, 220, 325, 255, 76, 318, 120, 285, 12),
  ('kob23-net-enc', 248, 145, 195, 345, 220, 325, 255, 76, 318, 120, 285, 12),
  ('kob24', 248, 145, 195, 345, 220, 325, 255, 76, 322, 120, 285, 12),
  ('kob24-can', 248, 145, 195, 345, 220, 325, 255, 76, 322, 120, 285, 12),
  ('kob24-can-enc', 248, 145, 195, 345, 220, 325, 255, 76, 322, 120, 285, 12),
  ('kob24-enc', 248, 145, 195, 345, 220, 325, 255, 76, 322, 120, 285, 12),
  ('kob34-net', 248, 145, 195, 345, 220, 325, 255, 76, 277, 242, 285, 12),
  ('kob34-net-enc', 248, 145, 195, 345, 220, 325, 255, 76, 277, 242, 285, 12),
  ('kob42-net', 248, 145, 195, 345, 220, 325, 255, 76, 277, 242, 285, 12),
  ('kob42-net-enc', 248, 145, 195, 345, 220, 325, 255, 76, 277, 242, 285, 12),
  ('pex', 293, 200, 238, 244, 198, 160, 200, 79, 333, 100, 285, 22),
  ('zq-3p', 293, 200, 238, 244, 198, 160, 200, 79, 333, 100, 285, 22),
  ('zq-3p-gir', 293, 200, 238, 244, 198, 160, 200, 79, 333, 100, 285, 22),
  ('zq-ac', 293, 200, 238, 244, 198, 160, 200, 79, 333, 100, 285, 22),
  ('zq-can', 293, 200, 238, 244, 198, 160, 200, 79, 333, 100, 285, 22),
  ('zq-can-noenc', 293, 200, 238, 244, 198, 160, 200, 79, 333, 100, 285, 22),
  ('zq-gir', 293, 200, 238, 244, 198, 160, 200, 79, 333, 100, 285, 22),
  ('zq-ip', 293, 200, 238, 244, 198, 160, 200, 79, 333, 100, 285, 22),
  ('zq-zvx', 293, 200, 238, 244, 198, 160, 200, 79, 333, 100, 285, 22),
  ('zq-zvx-80', 293, 200, 238, 244, 198, 160, 200, 79, 333, 100, 285, 22),
  ('zq-zvx-e', 293, 200, 238, 244, 198, 160, 200, 79, 320, 178, 285, 22),
  ('zq-zvx-e-noenc', 293, 200, 238, 244, 198, 160, 200, 79, 320, 178, 285, 22);

COMMIT;
