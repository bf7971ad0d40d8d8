-- The database of the site %SUBDOMAIN% (account %USER%, folder
-- %PATH%, server port %PORT%). Every table carries the prefix of the site.
SET NAMES utf8mb4;
CREATE DATABASE IF NOT EXISTS `%DB_NAME%` CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci;
USE `%DB_NAME%`;

CREATE TABLE `%PREFIX_content` (
    `id` INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
    `title` VARCHAR(255) NOT NULL,
    `body` TEXT NOT NULL,
    `created` DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP,
    `modified` DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `%PREFIX_users` (
    `id` INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
    `username` VARCHAR(150) NOT NULL UNIQUE,
    `password` VARCHAR(255) NOT NULL,
    `name` VARCHAR(255) NOT NULL DEFAULT ''
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `%PREFIX_settings` (
    `name` VARCHAR(64) NOT NULL PRIMARY KEY,
    `value` TEXT NOT NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- The administrator "admin"; the password is stored as password_hash makes
-- it (this one is of the default of the installation, 4682; the create command
-- sets the password of the setting of the installation).
INSERT INTO `%PREFIX_users` (`username`, `password`, `name`)
    VALUES ('admin', '$2y$10$5K7k9gt8h2vRkRjCPxm58.frAjqVZqwAXQ6zvJIbftquZetluYyVi', 'Διαχειριστής');

INSERT INTO `%PREFIX_settings` (`name`, `value`) VALUES ('site_title', 'Η σελίδα μου');

INSERT INTO `%PREFIX_content` (`title`, `body`) VALUES
    ('Καλώς ήρθατε', 'Αυτή είναι η πρώτη σελίδα του ιστότοπού σας. Συνδεθείτε στη σελίδα διαχείρισης για να γράψετε τα δικά σας άρθρα.');
